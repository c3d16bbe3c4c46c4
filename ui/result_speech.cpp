#include "ui/result_speech.h"

#include <algorithm>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Punctuation a screen reader pauses at rather than names, at its usual level.
bool IsPause(char c) { return std::string_view(".,:;!?'\"()-").find(c) != std::string_view::npos; }
// Part of a word: ASCII letters, and every byte of a character beyond ASCII (a letter of another
// script in UTF-8 or a legacy code page).
bool IsLetter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || byte >= 0x80;
}

// Words of a number below 1000 said in English: "two hundred" two, "twenty" one, "twenty-three" two.
std::size_t WordsBelowThousand(unsigned value) {
    const unsigned hundreds = value / 100;
    const unsigned tens = value / 10 % 10;
    const unsigned ones = value % 10;
    std::size_t words = hundreds ? 2 : 0;
    if (tens >= 2) {
        words += ones ? 2 : 1;
    } else if (tens * 10 + ones > 0) {
        words += 1;  // one to nineteen
    }
    return words;
}

// Words of a run of digits said as one number: each group of three digits as a number below a
// thousand, followed by its scale ("thousand", "million", ...) when it is not zero.
std::size_t NumberWords(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) {
        return 1;  // "zero"
    }
    digits.remove_prefix(first);
    std::size_t words = 0;
    std::size_t scale = 0;
    for (std::size_t end = digits.size(); end > 0; ++scale) {
        const std::size_t start = end >= 3 ? end - 3 : 0;
        unsigned group = 0;
        for (char c : digits.substr(start, end - start)) {
            group = group * 10 + static_cast<unsigned>(c - '0');
        }
        if (group) {
            words += WordsBelowThousand(group) + (scale ? 1 : 0);
        }
        end = start;
    }
    return words;
}

}  // namespace

std::string ResultSentence(std::string_view foundCaption, std::string_view countText) {
    std::string sentence(foundCaption);
    sentence += ' ';
    sentence += countText;
    return sentence;
}

std::size_t SpokenWords(std::string_view text) {
    std::size_t words = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        std::size_t next = i + 1;
        if (IsDigit(c)) {
            while (next < text.size() && IsDigit(text[next])) {
                ++next;
            }
            words += NumberWords(text.substr(i, next - i));
        } else if (IsLetter(c)) {
            while (next < text.size() && IsLetter(text[next])) {
                ++next;
            }
            ++words;
        } else if (!IsSpace(c) && !IsPause(c)) {
            ++words;
        }
        i = next;
    }
    return words;
}

unsigned ResultPauseMs(std::string_view sentence, bool screenReader) {
    if (!screenReader) {
        return PlainResultPauseMs;
    }
    const std::size_t words = std::min<std::size_t>(SpokenWords(sentence), LongestResultPauseMs / SpokenWordMs);
    const unsigned spoken = SpeechStartMs + static_cast<unsigned>(words) * SpokenWordMs;
    return std::clamp(spoken, PlainResultPauseMs, LongestResultPauseMs);
}
