// SPDX-License-Identifier: GPL-3.0-or-later
// The gift-pegjs parser (npm) over a GIFT file, the measure the --convert of a GIFT bank is
// compared with: node bench/parse_gift.js FILE, with gift-pegjs where node finds it (NODE_PATH).
// Prints how many items it parsed.
"use strict";
const fs = require("fs");
const { parse } = require("gift-pegjs");
const items = parse(fs.readFileSync(process.argv[2], "utf8"));
console.log(items.length);
