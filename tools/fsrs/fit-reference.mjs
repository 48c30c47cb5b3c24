// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the reference fit for tests/history/tst_fsrsfit.cpp, or times fsrs-rs on a large log for
// bench/fit_bench.cpp, with fsrs-rs through the npm package @open-spaced-repetition/binding:
//   mkdir /tmp/fsrsnpm && cd /tmp/fsrsnpm && npm install @open-spaced-repetition/binding@0.5.0
//   node /path/to/tools/fsrs/fit-reference.mjs reference OUT_FOLDER
//   node /path/to/tools/fsrs/fit-reference.mjs time LOG_FILE
// (run it where node finds the package; it never enters the repository).
//
// "reference" simulates a seeded learner (2,500 questions over 300 days, true memory FSRS-6 with
// the default parameters, no guessing, reviewed when the defaults say recall falls to 0.9),
// writes the log as OUT_FOLDER/review-log.txt (one question a line, its reviews as day:rating,
// rating 1 or 3, answers not known) and fsrs-rs's fitted parameters with the log loss and RMSE
// (bins) of its evaluate as OUT_FOLDER/fsrs-rs-fit.txt.
// "time" reads a log of that form and prints the seconds compute_parameters takes on it.
import { createRequire } from 'node:module';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
const require = createRequire(path.join(process.cwd(), 'x.js'));
const binding = require('@open-spaced-repetition/binding');
const { computeParameters, FSRSBinding, FSRSBindingItem, FSRSBindingReview } = binding;

const W = [0.212, 1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001, 1.8722, 0.1666, 0.796, 1.4835,
    0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542];

// A small seeded generator (mulberry32): the same log on every run.
function random(seed) {
    let a = seed >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

const decay = -W[20];
const factor = Math.pow(0.9, 1 / decay) - 1;
const recall = (t, s) => Math.pow(1 + factor * t / s, decay);
const clampD = (d) => Math.min(10, Math.max(1, d));
const initD = (g) => W[4] - Math.exp((g - 1) * W[5]) + 1;
function next(s, d, t, g) {
    const r = recall(t, s);
    let ns;
    if (g === 1) {
        ns = Math.min(s, W[11] * Math.pow(d, -W[12]) * (Math.pow(s + 1, W[13]) - 1) * Math.exp((1 - r) * W[14]));
    } else {
        ns = s * (1 + Math.exp(W[8]) * (11 - d) * Math.pow(s, -W[9]) * (Math.exp((1 - r) * W[10]) - 1));
    }
    const nd = d + (10 - d) * (-W[6] * (g - 3)) / 9;
    return [Math.min(36500, Math.max(0.001, ns)), clampD(W[7] * initD(4) + (1 - W[7]) * nd)];
}

function simulate(questions, days, perDay, seed) {
    const rnd = random(seed);
    const log = [];
    const cards = [];
    for (let day = 0; day < days; ++day) {
        for (let i = 0; i < perDay && cards.length < questions; ++i) {
            // A new question: the learner knew it or not at its first showing.
            const g = rnd() < 0.7 ? 3 : 1;
            cards.push({ s: W[g - 1], d: clampD(initD(g)), last: day, due: day + Math.max(1, Math.round(W[g - 1])) });
            log.push([cards.length - 1, day, g]);
        }
        for (let q = 0; q < cards.length; ++q) {
            const c = cards[q];
            if (c.due !== day || c.last === day) continue;
            const t = day - c.last;
            const g = rnd() < recall(t, c.s) ? 3 : 1;
            [c.s, c.d] = next(c.s, c.d, t, g);
            c.last = day;
            c.due = day + Math.max(1, Math.min(36500, Math.round(c.s)));
            log.push([q, day, g]);
        }
    }
    return log;
}

// The prediction items in time order (by day, then question), as the C++ fit orders them.
function items(log) {
    const byQuestion = new Map();
    for (const [q, day, g] of log) {
        if (!byQuestion.has(q)) byQuestion.set(q, []);
        byQuestion.get(q).push([day, g]);
    }
    const places = [];
    for (const [q, reviews] of byQuestion)
        for (let i = 1; i < reviews.length; ++i) places.push([reviews[i][0], q, i]);
    places.sort((a, b) => a[0] - b[0] || a[1] - b[1] || a[2] - b[2]);
    return places.map(([, q, i]) => {
        const reviews = byQuestion.get(q);
        return new FSRSBindingItem(reviews.slice(0, i + 1).map(([day, g], j) =>
            new FSRSBindingReview(g, j === 0 ? 0 : day - reviews[j - 1][0])));
    });
}

function toText(log) {
    const lines = [];
    for (const [q, day, g] of log) (lines[q] ??= []).push(`${day}:${g}`);
    return lines.map((reviews) => reviews.join(' ')).join('\n') + '\n';
}

function fromText(text) {
    const log = [];
    text.trim().split('\n').forEach((line, q) => {
        for (const review of line.trim().split(' ')) log.push([q, ...review.split(':').map(Number)]);
    });
    return log;
}

const [mode, target] = process.argv.slice(2);
if (mode === 'reference') {
    const log = simulate(2500, 300, 10, 20270102);
    writeFileSync(path.join(target, 'review-log.txt'), toText(log));
    const set = items(log);
    const parameters = await computeParameters(set, { enableShortTerm: false });
    const fitted = new FSRSBinding(parameters).evaluate(set);
    const defaults = new FSRSBinding(W).evaluate(set);
    writeFileSync(path.join(target, 'fsrs-rs-fit.txt'),
        `# @open-spaced-repetition/binding 0.5.0, computeParameters(items, { enableShortTerm: false })\n`
        + `# reviews ${log.length}, predictions ${set.length}\n`
        + `parameters ${parameters.map((x) => x.toFixed(6)).join(' ')}\n`
        + `fitted ${fitted.logLoss.toFixed(6)} ${fitted.rmseBins.toFixed(6)}\n`
        + `defaults ${defaults.logLoss.toFixed(6)} ${defaults.rmseBins.toFixed(6)}\n`);
} else if (mode === 'time') {
    const log = fromText(readFileSync(target, 'utf8'));
    const set = items(log);
    const start = process.hrtime.bigint();
    const parameters = await computeParameters(set, { enableShortTerm: false });
    const seconds = Number(process.hrtime.bigint() - start) / 1e9;
    console.log(`compute_parameters ${seconds.toFixed(3)} s on ${log.length} reviews, ${set.length} predictions`);
    console.log(`parameters ${parameters.map((x) => x.toFixed(4)).join(' ')}`);
} else {
    console.error('usage: fit-reference.mjs reference OUT_FOLDER | time LOG_FILE');
    process.exit(2);
}
