// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the scheduler's reference table for tests/history/tst_fsrs.cpp from the ts-fsrs package:
//   cd /tmp && npm install ts-fsrs && node /path/to/tools/fsrs/reference.mjs
// (run it where node finds ts-fsrs; the package never enters the repository).
// Each sequence is a list of reviews "rating@gap": rating 1 (Again) or 3 (Good), gap the whole
// days since the review before (0 for the first). After each review the row holds the stability,
// the difficulty and the next interval in days.
import { createRequire } from 'node:module';
import path from 'node:path';
const require = createRequire(path.join(process.cwd(), 'x.js'));
const { fsrs, createEmptyCard, generatorParameters, FSRSVersion } = require('ts-fsrs');

const scheduler = fsrs(generatorParameters({ enable_short_term: false, request_retention: 0.9, enable_fuzz: false }));
const sequences = [
    '3@0', '1@0',
    '3@0 3@3', '3@0 3@1', '3@0 3@10', '3@0 1@3', '1@0 3@1', '1@0 1@1',
    '3@0 3@3 3@11', '3@0 3@3 1@11', '3@0 1@3 3@1', '1@0 1@1 1@1',
    '3@0 3@3 3@11 3@40', '3@0 3@3 3@11 1@40 3@1', '3@0 3@30 3@200',
    '1@0 3@1 3@4 3@14 3@50 3@180', '3@0 1@2 1@1 3@1 3@3 3@9', '3@0 3@365', '3@0 3@3 3@1 3@1 3@1',
];
const start = Date.UTC(2026, 0, 5, 9, 0, 0);
console.log(`// ts-fsrs ${FSRSVersion}: enable_short_term false, request_retention 0.9, default parameters`);
for (const sequence of sequences) {
    let card = createEmptyCard(new Date(start));
    let day = 0;
    const rows = [];
    for (const step of sequence.split(' ')) {
        const [rating, gap] = step.split('@').map(Number);
        day += gap;
        card = scheduler.next(card, new Date(start + day * 86400000), rating).card;
        rows.push(`{${card.stability.toFixed(8)}, ${card.difficulty.toFixed(8)}, ${card.scheduled_days}}`);
    }
    console.log(`QTest::newRow("${sequence}") << QByteArray("${sequence}") << Expected{${rows.join(', ')}};`);
}
