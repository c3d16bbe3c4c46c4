// UTF-8 as the ANSI code page: runs natively with the native build's table and under Wine with
// the system's own lower-casing, in a program whose manifest asks for UTF-8.
#include "base/ansi.h"
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Hex(const std::string& text) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
        out += ' ';
    }
    return out;
}

TEST(Utf8Test, WellFormedText) {
    struct Row {
        std::string text;
        bool valid;
    } rows[] = {
        {"", true},
        {"plain ASCII", true},
        {"caf\xC3\xA9", true},                       // café
        {"\xD0\x9F\xD1\x80\xD0\xB8", true},          // При
        {"\xE6\x97\xA5\xE6\x9C\xAC", true},          // 日本
        {"\xF0\x9F\x8E\xB5", true},                  // an emoji, U+1F3B5
        {"\xF4\x8F\xBF\xBF", true},                  // U+10FFFF, the last character
        {"caf\xE9", false},                          // Windows-1252 é
        {"\xC3", false},                             // cut short
        {"\xE6\x97", false},
        {"\x80", false},                             // a continuation byte alone
        {"\xC0\xAF", false},                         // overlong "/"
        {"\xE0\x80\xAF", false},                     // overlong again
        {"\xED\xA0\x80", false},                     // a surrogate, U+D800
        {"\xF4\x90\x80\x80", false},                 // above U+10FFFF
        {"\xFF", false},
        {std::string("a\0b", 3), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Hex(row.text));
        EXPECT_EQ(IsValidUtf8(row.text), row.valid);
    }
}

TEST(Utf8Test, CharactersCountAsTheSystemCountsThem) {
    struct Row {
        std::string text;
        size_t units;
    } rows[] = {
        {"", 0},
        {"abc", 3},
        {"caf\xC3\xA9", 4},
        {"\xE6\x97\xA5\xE6\x9C\xAC", 2},
        {"\xF0\x9F\x8E\xB5", 2},                     // above U+FFFF: a surrogate pair
        {"caf\xE9", 4},                              // a stray byte counts as one
        {"\xE6\x97", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Hex(row.text));
        EXPECT_EQ(Utf16Length(row.text), row.units);
        EXPECT_EQ(AnsiUnitCount(row.text), row.units);
    }
}

TEST(Utf8Test, LowerCaseOfEveryScript) {
    struct Row {
        std::string text;
        std::string lower;
    } rows[] = {
        {"ABC xyz 123", "abc xyz 123"},
        {"\xC3\x89T\xC3\x89 \xD0\x9F", "\xC3\xA9t\xC3\xA9 \xD0\xBF"},                      // ÉTÉ П -> été п
        {"\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2", "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},  // ПРИВЕТ
        {"\xD0\x81\xD0\x96", "\xD1\x91\xD0\xB6"},                                          // ЁЖ -> ёж
        {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1"},  // ΣΟΦΙΑ
        {"\xCE\x86\xCE\x8F", "\xCE\xAC\xCF\x8E"},                                          // ΆΏ -> άώ
        {"\xC5\x81\xC3\x93" "D\xC5\xB9", "\xC5\x82\xC3\xB3" "d\xC5\xBA"},                      // ŁÓDŹ
        {"\xE2\xB1\xA2 \xE2\xB1\xAF", "\xC9\xAB \xC9\x90"},                                // Ɫ Ɐ (3 bytes) -> ɫ ɐ (2)
        {"\xC8\xBA" "b", "\xE2\xB1\xA5" "b"},                                              // Ⱥ (2 bytes) -> ⱥ (3)
        {"\xEF\xBC\xA1\xEF\xBC\xBA", "\xEF\xBD\x81\xEF\xBD\x9A"},                          // full-width ＡＺ
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},                          // 日本: no case
        {"X\xF0\x9F\x8E\xB5Y", "x\xF0\x9F\x8E\xB5y"},                                      // emoji kept whole
        {"E\xCC\x81", "e\xCC\x81"},                                                        // E + combining acute
        {"CAF\xE9 \xD0\x9F", "caf\xE9 \xD0\xBF"},                                          // a stray byte stays
        {"\xC3", "\xC3"},
        {std::string("A\0\xD0\x9F\0B", 6), std::string("a\0\xD0\xBF\0b", 6)},            // zero bytes stay
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Hex(row.text));
        EXPECT_EQ(Hex(AnsiLower(row.text)), Hex(row.lower));
    }
}

TEST(Utf8Test, TextIsAlreadyUtf8) {
    for (const char* text : {"caf\xC3\xA9", "\xE6\x97\xA5", "caf\xE9", ""}) {
        SCOPED_TRACE(Hex(text));
        EXPECT_EQ(AnsiToUtf8(text), text);
    }
}

TEST(Utf8Test, LegacyTextBecomesUtf8) {
    // The legacy code page of this system (and of the native build) is Windows-1252.
    struct Row {
        std::string legacy;
        std::string utf8;
    } rows[] = {
        {"D:\\Caf\xE9\\", "D:\\Caf\xC3\xA9\\"},
        {"\x80 \x9F \xFF", "\xE2\x82\xAC \xC5\xB8 \xC3\xBF"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Hex(row.legacy));
        EXPECT_EQ(Hex(LegacyToUtf8(row.legacy)), Hex(row.utf8));
    }
}

}  // namespace
