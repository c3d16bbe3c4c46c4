// The history's rules under UTF-8 as the ANSI code page: records written before under the legacy
// code page, and term lists whose letters have lower cases of other lengths.
#include "history/history.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(HistoryUtf8, RecordsOfTheLegacyCodePageAreConverted) {
    struct Row {
        std::string stored;
        std::string read;
    } rows[] = {
        // Written under Windows-1252 for D:\Café\ with the terms Été and rock.
        {"D:\\Caf\xE9\\|\xC9t\xE9\nrock", "D:\\Caf\xC3\xA9\\|\xC3\x89t\xC3\xA9\nrock"},
        // Already UTF-8, or ASCII, which both code pages share: as it is.
        {"D:\\Caf\xC3\xA9\\|\xC3\xA9t\xC3\xA9", "D:\\Caf\xC3\xA9\\|\xC3\xA9t\xC3\xA9"},
        {"D:\\Films\\|cat\ndog", "D:\\Films\\|cat\ndog"},
        {"\xD0\x9F\xD1\x80\xD0\xB8\\|\xF0\x9F\x8E\xB5", "\xD0\x9F\xD1\x80\xD0\xB8\\|\xF0\x9F\x8E\xB5"},
        // Neither: what the legacy conversion makes of it (0x81 is undefined in Windows-1252).
        {"X\x81\xC3|a", "X\xC2\x81\xC3\x83|a"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.stored));
        EXPECT_EQ(RecordInAnsiCodePage(row.stored), row.read);
    }
}

TEST(HistoryUtf8, TermListsWithLowerCasesOfOtherLengths) {
    // Ⱥ is 2 bytes and its lower case ⱥ 3; Ɫ is 3 bytes and its lower case ɫ 2.
    const std::string grow = "\xC8\xBA\xC8\xBA";      // ȺȺ
    const std::string shrink = "\xE2\xB1\xA2\xE2\xB1\xA2";  // ⱢⱢ
    const std::string cyrillic = "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F";  // Песня
    const std::string cyrillicLower = "\xD0\xBF\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F";  // песня
    struct Row {
        std::string terms;
        std::string term;
        std::optional<std::string> result;
    } rows[] = {
        {grow + "\nred\nblue", "RED", grow + "\nblue"},
        {shrink + "\nred\nblue", "BLUE", shrink + "\nred"},
        {"red\n" + grow + "\n" + shrink, "\xE2\xB1\xA5\xE2\xB1\xA5", "red\n" + shrink},  // ⱥⱥ
        {"red\n" + grow + "\n" + shrink, "\xC9\xAB\xC9\xAB", "red\n" + grow},              // ɫɫ
        {shrink + "\n" + grow, shrink, grow},
        {cyrillic + "\nrock", cyrillicLower, std::string("rock")},
        {"rock\n" + cyrillic, "ROCK", cyrillic},
        {grow + "\n" + shrink, "red", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.terms) + " - " + testing::PrintToString(row.term));
        EXPECT_EQ(TermsWithoutForgotten(row.terms, row.term), row.result);
        EXPECT_EQ(TermInList(row.terms, row.term), row.result.has_value());
    }
}

TEST(HistoryUtf8, RememberedTermsAreFoundAcrossCase) {
    const std::string cyrillic = "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F";
    EXPECT_EQ(TermsWithRemembered(cyrillic, "\xD0\xBF\xD0\x95\xD0\xA1\xD0\x9D\xD0\xAF"), std::nullopt);  // пЕСНЯ
    EXPECT_EQ(TermsWithRemembered(cyrillic, "\xCE\xA3"), cyrillic + "\n\xCE\xA3");
}

}  // namespace
