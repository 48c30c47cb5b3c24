// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lessons for the benchmarks: the kind of file a teacher writes, Russian sentences to
// translate in Windows-1251 with English answers, CR LF line ends, one marked answer and up
// to three "#" slots per question. The same count always gives the same bytes.

#include "content/LessonFormat.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace quenlark::bench {

/// Windows-1251 bytes of UTF-8 text that holds only ASCII and the Russian alphabet.
inline std::string ToWindows1251(std::string_view utf8)
{
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            continue;
        }
        const unsigned code = ((byte & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
        if (code >= 0x410 && code <= 0x44F)
            out += static_cast<char>(0xC0 + (code - 0x410));
        else if (code == 0x401)
            out += '\xA8'; // Ё
        else
            out += '\xB8'; // ё
    }
    return out;
}

/// A lesson of count questions.
inline std::string MakeLesson(std::int32_t count)
{
    static const char *const kRussian[] = {
        "Я",          "ты",       "он",    "она",   "мы",    "они",         "хочу",      "рассказать", "тебе",
        "правдивую",  "историю",  "иду",   "домой", "вчера", "завтра",      "всегда",    "никогда",    "читаю",
        "интересную", "книгу",    "в",     "саду",  "ещё",   "не",          "видел",     "этот",       "фильм",
        "когда",      "пришёл",   "поезд", "уже",   "ушёл",  "если",        "будет",     "дождь",      "останемся",
        "дома",       "работает", "здесь", "пять",  "лет",   "учительница", "объяснила", "правило"};
    static const char *const kEnglish[] = {
        "I",    "you",         "he",   "she",   "we",   "they",      "want",     "to",        "tell",  "a",
        "true", "story",       "am",   "going", "home", "yesterday", "tomorrow", "always",    "never", "read",
        "an",   "interesting", "book", "in",    "the",  "garden",    "have",     "not",       "seen",  "this",
        "film", "when",        "came", "train", "had",  "left",      "if",       "it",        "rains", "will",
        "stay", "works",       "here", "for",   "five", "years",     "teacher",  "explained", "rule"};

    std::mt19937 random(20240601);
    const auto pick = [&](const auto &words) { return std::string_view(words[random() % std::size(words)]); };
    const auto sentence = [&](const auto &words, int least, int most) {
        std::string text;
        const int length = least + static_cast<int>(random() % static_cast<unsigned>(most - least + 1));
        for (int i = 0; i < length; ++i) {
            if (i > 0)
                text += ' ';
            text += pick(words);
        }
        return text + '.';
    };

    std::string lesson;
    lesson.reserve(static_cast<std::size_t>(count) * 200);
    for (std::int32_t i = 0; i < count; ++i) {
        lesson += ToWindows1251("Переведите /// " + sentence(kRussian, 4, 9));
        lesson += "\r\n";
        // Two to five answers; the "#" slots stand anywhere, as teachers put them.
        const int blanks = static_cast<int>(random() % 4);
        std::array<bool, 5> blank {};
        std::fill_n(blank.begin(), blanks, true);
        std::shuffle(blank.begin(), blank.end(), random);
        const int marked = static_cast<int>(random() % static_cast<unsigned>(5 - blanks));
        int answer = 0;
        for (const bool isBlank : blank) {
            if (isBlank) {
                lesson += '#';
            } else {
                if (answer++ == marked)
                    lesson += '@';
                lesson += sentence(kEnglish, 3, 8);
            }
            lesson += "\r\n";
        }
    }
    return lesson;
}

/// A lesson of count long Cyrillic questions in UTF-8 (no byte order mark), LF line ends: each
/// question a Russian sentence of 160 to 200 bytes, its answers Russian phrases, one of them
/// marked, and up to two "#" slots. The same count always gives the same bytes.
inline std::string MakeCyrillicLesson(std::int32_t count)
{
    static const char *const kWords[] = {
        "Я",       "ты",          "он",         "она",       "мы",     "они",      "хочу",        "рассказать",
        "тебе",    "правдивую",   "историю",    "иду",       "домой",  "вчера",    "завтра",      "всегда",
        "никогда", "читаю",       "интересную", "книгу",     "в",      "саду",     "ещё",         "не",
        "видел",   "этот",        "фильм",      "когда",     "пришёл", "поезд",    "уже",         "ушёл",
        "если",    "будет",       "дождь",      "останемся", "дома",   "работает", "здесь",       "пять",
        "лет",     "учительница", "объяснила",  "правило",   "съешь",  "мягких",   "французских", "булок"};

    std::mt19937 random(20250101);
    const auto pick = [&] { return std::string_view(kWords[random() % std::size(kWords)]); };
    // Words until the text would pass most bytes, at least least bytes long.
    const auto sentence = [&](std::size_t least, std::size_t most) {
        std::string text;
        for (;;) {
            const std::string_view word = pick();
            const std::size_t grown = text.size() + (text.empty() ? 0 : 1) + word.size() + 1;
            if (grown > most) {
                if (text.size() + 1 >= least)
                    break;
                continue;
            }
            if (!text.empty())
                text += ' ';
            text += word;
        }
        return text + '.';
    };

    std::string lesson;
    lesson.reserve(static_cast<std::size_t>(count) * 520);
    for (std::int32_t i = 0; i < count; ++i) {
        lesson += sentence(160, kMaxTextLength);
        lesson += '\n';
        const int blanks = static_cast<int>(random() % 3);
        std::array<bool, 5> blank {};
        std::fill_n(blank.begin(), blanks, true);
        std::shuffle(blank.begin(), blank.end(), random);
        const int marked = static_cast<int>(random() % static_cast<unsigned>(5 - blanks));
        int answer = 0;
        for (const bool isBlank : blank) {
            if (isBlank) {
                lesson += '#';
            } else {
                if (answer++ == marked)
                    lesson += '@';
                lesson += sentence(30, 80);
            }
            lesson += '\n';
        }
    }
    return lesson;
}

} // namespace quenlark::bench
