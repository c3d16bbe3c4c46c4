// The history's rules under UTF-8 as the ANSI code page: records written before under the legacy
// code page, and term lists whose letters have lower cases of other lengths.
#include "base/code_page.h"
#include "history/history.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

std::string Marked(const std::string& record) { return std::string(kUtf8RecordMarker) + record; }

bool DefinedIn932(std::string_view text) { return IsDefinedInCodePage(932, text); }
bool DefinedIn1252(std::string_view text) { return IsDefinedInCodePage(1252, text); }

TEST(HistoryUtf8, RecordsOfTheLegacyCodePageAreConverted) {
    // The system's legacy code page here is Windows-1252 (natively, and under Wine's Western locale).
    struct Row {
        std::string stored;
        std::string read;
    } rows[] = {
        // Written under Windows-1252 for D:\Café\ with the terms Été and rock.
        {"D:\\Caf\xE9\\|\xC9t\xE9\nrock", "D:\\Caf\xC3\xA9\\|\xC3\x89t\xC3\xA9\nrock"},
        // Œuvres, Œ being 0x8C there.
        {"D:\\\x8Cuvres\\|x", "D:\\\xC5\x92uvres\\|x"},
        // ASCII, which every code page shares: as it is.
        {"D:\\Films\\|cat\ndog", "D:\\Films\\|cat\ndog"},
        {"", ""},
        // With the marker, UTF-8 whatever else the bytes could be: "ж" is "Ð¶" in Windows-1252.
        {Marked("D:\\\xD0\xB6\\|\xC3\xA9t\xC3\xA9"), "D:\\\xD0\xB6\\|\xC3\xA9t\xC3\xA9"},
        {Marked("\xD0\x9F\xD1\x80\xD0\xB8\\|\xF0\x9F\x8E\xB5"), "\xD0\x9F\xD1\x80\xD0\xB8\\|\xF0\x9F\x8E\xB5"},
        // Without it, UTF-8 only where the legacy code page cannot have written it: "Ёлка" holds
        // 0x81, which Windows-1252 leaves undefined. A record valid in neither stays as it is.
        {"E:\\\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0\\|x", "E:\\\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0\\|x"},
        {"X\x81\xC3|a", "X\x81\xC3|a"},
        // UTF-8 that an earlier build of this program stored without the marker, and that is valid
        // Windows-1252 too, now reads as that code page: D:\Café\ as D:\CafÃ©\.
        {"D:\\Caf\xC3\xA9\\|x", "D:\\Caf\xC3\x83\xC2\xA9\\|x"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.stored));
        EXPECT_EQ(RecordFromStored(row.stored), row.read);
    }
}

TEST(HistoryUtf8, RecordsOfTheLegacyCodePageAreToldByItsCharacters) {
    using enum StoredRecordText;
    struct Row {
        const char* what;
        std::string stored;
        StoredRecordText in932;
        StoredRecordText in1252;
    } rows[] = {
        // Half-width katakana whose bytes are well-formed UTF-8 too: ﾐｶ (D0 B6, UTF-8's "ж"),
        // ﾕｷ (D5 B7, "շ"), ﾎｼ (CE BC, "μ").
        {"ﾐｶ", "C:\\Music\\|\xD0\xB6", Legacy, Legacy},
        {"ﾕｷ ﾎｼ", "C:\\Music\\|\xD5\xB7\n\xCE\xBC", Legacy, Legacy},
        // Kanji, and full-width katakana whose trail bytes are "|" and "\": 日本 (93 FA 96 7B),
        // ポップ (83 7C 83 62 83 76), ソフト (83 5C 83 74 83 67), 表 (95 5C).
        {"日本 ポップ", "D:\\\x93\xFA\x96\x7B\\|\x83\x7C\x83\x62\x83\x76", Legacy, Legacy},
        {"ソフト 表", "D:\\\x83\x5C\x83\x74\x83\x67\\|\x95\x5C", Legacy, Legacy},
        // Œ (0x8C) followed by "u" is a kanji lead and trail byte pair (8C 75) in 932.
        {"Œuvres", "D:\\\x8Cuvres\\|x", Legacy, Legacy},
        {"ASCII", "D:\\Films\\|cat", Legacy, Legacy},
        // A lead byte without its trail byte, one without a character (85 40), 0x80 and 0xA0 alone:
        // not 932. Nor 1252 when a byte it leaves undefined is among them.
        {"lead byte at the end", "C:\\|\x83", Utf8, Legacy},
        {"no such character", "C:\\|\x85\x40", Utf8, Legacy},
        {"0x80 and 0xA0", "C:\\|\x80\xA0", Utf8, Legacy},
        {"Ёлка", "E:\\\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0\\|x", Utf8, Utf8},
        // The full-width space (81 40) is 932 alone; UTF-8's "”" (E2 80 9D) is neither.
        {"full-width space", "C:\\|\x81\x40", Legacy, Utf8},
        {"”", "C:\\|\xE2\x80\x9D", Utf8, Utf8},
        // With the marker: UTF-8, though ж is also ﾐｶ.
        {"marked", Marked("C:\\|\xD0\xB6"), Utf8, Utf8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(StoredRecordTextOf(row.stored, DefinedIn932), row.in932);
        EXPECT_EQ(StoredRecordTextOf(row.stored, DefinedIn1252), row.in1252);
    }
}

TEST(HistoryUtf8, RecordsAreStoredWithTheMarkerOnlyOutsideAscii) {
    // ASCII records are stored byte for byte as earlier programs wrote them.
    for (const std::string record : {"D:\\Films\\|cat\ndog", "D:\\|", "", "rel\\|a|b"}) {
        SCOPED_TRACE(testing::PrintToString(record));
        EXPECT_EQ(StoredRecord(record), record);
        EXPECT_EQ(RecordFromStored(StoredRecord(record)), record);
    }
    // Every other record gets the marker and comes back as it was, also where its bytes would be a
    // record of the legacy code page without it (ж is ﾐｶ in 932, Ð¶ in Windows-1252).
    for (const std::string record : {"C:\\Music\\|\xD0\xB6", "D:\\Caf\xC3\xA9\\|\xC3\x89t\xC3\xA9\nrock",
                                     "\xE6\x97\xA5\\|\xF0\x9F\x8E\xB5", "X\x81\xC3|a"}) {
        SCOPED_TRACE(testing::PrintToString(record));
        EXPECT_EQ(StoredRecord(record), Marked(record));
        EXPECT_EQ(RecordFromStored(StoredRecord(record)), record);
        EXPECT_EQ(ParseHistoryRecord(RecordFromStored(StoredRecord(record))).folder, ParseHistoryRecord(record).folder);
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
