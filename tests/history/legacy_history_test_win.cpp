// History files written before the program spoke UTF-8, in the legacy code page of the system's
// locale, loaded by the program as it runs now (UTF-8). Run once under the Western locale
// (Windows-1252) and once under a Japanese one (932, a double-byte code page).
#include "base/ansi.h"
#include "base/shared_state.h"
#include "history/history_edit_win.h"
#include "history/history_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/history/history_files_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

unsigned LegacyCodePageOfTheLocale() {
    char digits[8] = {};
    GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, digits, sizeof digits);
    return static_cast<unsigned>(std::strtoul(digits, nullptr, 10));
}

struct LegacyRecord {
    int number;          // of its history file
    std::string stored;  // as the earlier program wrote it
    std::string folder;  // as the program reads it now, in UTF-8
    std::string terms;
};

// Records of the locale's legacy code page in files 1, 3 and 4: file 2 is missing.
std::vector<LegacyRecord> RecordsFor(unsigned codePage) {
    if (codePage == 932) {
        return {
            // D:\日本\ with the terms 音楽 and ポップ; the trail byte of ポ is "|" (0x7C), which a
            // reader that split the record before converting it would take for the field separator.
            {1, "D:\\\x93\xFA\x96\x7B\\|\x89\xB9\x8A\x79\n\x83\x7C\x83\x62\x83\x76",
             "D:\\\xE6\x97\xA5\xE6\x9C\xAC\\", "\xE9\x9F\xB3\xE6\xA5\xBD\n\xE3\x83\x9D\xE3\x83\x83\xE3\x83\x97"},
            // An ASCII folder with the half-width terms ﾐｶ, ﾕｷ and ﾎｼ, whose bytes are well-formed
            // UTF-8 as well ("ж", "շ", "μ").
            {3, "C:\\Music\\|\xD0\xB6\n\xD5\xB7\n\xCE\xBC", "C:\\Music\\",
             "\xEF\xBE\x90\xEF\xBD\xB6\n\xEF\xBE\x95\xEF\xBD\xB7\n\xEF\xBE\x8E\xEF\xBD\xBC"},
            // D:\ソフト\ with the term 表: "\" (0x5C) as the trail byte of both ソ and 表.
            {4, "D:\\\x83\x5C\x83\x74\x83\x67\\|\x95\x5C", "D:\\\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88\\",
             "\xE8\xA1\xA8"},
        };
    }
    // Windows-1252: D:\Café\ with the terms Été and rock; D:\Œuvres\ with œil; Ð¶, whose bytes are
    // also UTF-8's "ж".
    return {
        {1, "D:\\Caf\xE9\\|\xC9t\xE9\nrock", "D:\\Caf\xC3\xA9\\", "\xC3\x89t\xC3\xA9\nrock"},
        {3, "D:\\\x8Cuvres\\|\x9Cil", "D:\\\xC5\x92uvres\\", "\xC5\x93il"},
        {4, "C:\\Music\\|\xD0\xB6", "C:\\Music\\", "\xC3\x90\xC2\xB6"},
    };
}

std::string Marked(const std::string& record) { return std::string(kUtf8RecordMarker) + record; }

// What a history file holds for a record now: the marker and UTF-8, or, for an ASCII record, the
// record as every earlier program wrote it.
std::string AsStored(const std::string& record) {
    const bool ascii = std::all_of(record.begin(), record.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? record : Marked(record);
}

class LegacyHistory : public history_test::FreshRoaming {
protected:
    void SetUp() override {
        ASSERT_EQ(AnsiCodePage(), kUtf8CodePage);
        FreshRoaming::SetUp();
        HistorySlots.clear();
        HistoryFolders.clear();
        HistoryTerms.clear();
    }
};

TEST_F(LegacyHistory, FoundOfferedAndWrittenBackInUtf8OnlyOnChange) {
    const unsigned legacy = LegacyCodePageOfTheLocale();
    if (const char* expected = std::getenv("PLOMAK_EXPECT_LEGACY_CODE_PAGE")) {
        ASSERT_EQ(legacy, static_cast<unsigned>(std::strtoul(expected, nullptr, 10)))
            << "the run's locale is not there (tools/setup.sh makes it)";
    }
    const std::vector<LegacyRecord> records = RecordsFor(legacy);
    for (const LegacyRecord& record : records) {
        WriteHistoryFile(Roaming(record.number), record.stored);
    }
    // A record this program wrote, with the marker, after a gap: UTF-8, though "ж" is ﾐｶ in 932
    // and Ð¶ in Windows-1252.
    const std::string utf8Folder = "E:\\\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0\\";
    WriteHistoryFile(Roaming(6), Marked(utf8Folder + "|\xD0\xB6"));
    std::vector<std::string> bytesBefore;
    for (const int n : {1, 3, 4, 6}) {
        bytesBefore.push_back(e2e::ReadFileBytes(Roaming(n)));
        ASSERT_FALSE(bytesBefore.back().empty());
    }

    LoadHistory();
    ASSERT_EQ(HistoryFolders.size(), records.size() + 1);
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(records[i].number);
        EXPECT_EQ(HistorySlots[i], records[i].number);
        EXPECT_EQ(HistoryFolders[i], records[i].folder);
        EXPECT_EQ(HistoryTerms[i], records[i].terms);
        EXPECT_EQ(FindHistoryEntry(records[i].folder), static_cast<int>(i));
    }
    EXPECT_EQ(HistoryFolders.back(), utf8Folder);
    EXPECT_EQ(HistoryTerms.back(), "\xD0\xB6");
    // Loading alone writes nothing.
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(1)), bytesBefore[0]);

    // A term already there changes nothing; a new one writes the record back, in UTF-8 with the marker.
    for (const LegacyRecord& record : records) {
        SCOPED_TRACE(record.number);
        SearchRoot = record.folder;
        const std::string first = record.terms.substr(0, record.terms.find('\n'));
        RememberTerm(SearchRoot, first);
        EXPECT_EQ(ReadHistoryFile(Roaming(record.number)), record.stored);
        RememberTerm(SearchRoot, "new");
        EXPECT_EQ(ReadHistoryFile(Roaming(record.number)), Marked(record.folder + "|" + record.terms + "\nnew"));
        // Forgetting works on the converted terms the file holds now, the remembered one among them.
        ForgetTerm(SearchRoot, first);
        const std::string rest = record.terms.find('\n') == std::string::npos
                                     ? std::string("new")
                                     : record.terms.substr(record.terms.find('\n') + 1) + "\nnew";
        EXPECT_EQ(ReadHistoryFile(Roaming(record.number)), AsStored(record.folder + "|" + rest));
    }
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(6)), bytesBefore[3]);
    EXPECT_FALSE(e2e::PathExists(Roaming(2)));

    // Read again from the files alone, every record is what it was, now in UTF-8.
    LoadHistory();
    ASSERT_EQ(HistoryFolders.size(), records.size() + 1);
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(HistoryFolders[i], records[i].folder);
    }
    EXPECT_EQ(HistoryFolders.back(), utf8Folder);
}

}  // namespace
