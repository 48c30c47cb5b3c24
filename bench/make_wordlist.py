#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a word list of N entries as CSV: a header row, then a made-up English-looking word and
a made-up Russian translation a row, some of them quoted with a comma inside, as spreadsheets
export them. The same N always makes the same file.

    bench/make_wordlist.py N FILE
"""
import random
import sys


def main():
    count, path = int(sys.argv[1]), sys.argv[2]
    rng = random.Random(count)
    latin = "abcdefghijklmnoprstuvwy"
    cyrillic = "абвгдежзиклмнопрстуфхцчшэюя"

    def word(letters, low, high):
        return "".join(rng.choice(letters) for _ in range(rng.randint(low, high)))

    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write("Word,Translation\r\n")
        for _ in range(count):
            prompt = word(latin, 3, 10)
            answer = word(cyrillic, 3, 12)
            if rng.random() < 0.1:
                answer = '"' + answer + ", " + word(cyrillic, 3, 8) + '"'
            out.write(prompt + "," + answer + "\r\n")


if __name__ == "__main__":
    main()
