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

#include <cstdlib>
#include <string>

namespace {

unsigned LegacyCodePageOfTheLocale() {
    char digits[8] = {};
    GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, digits, sizeof digits);
    return static_cast<unsigned>(std::strtoul(digits, nullptr, 10));
}

struct LegacyRecord {
    std::string stored;  // as the earlier program wrote it
    std::string folder;  // as the program reads it now, in UTF-8
    std::string terms;
};

LegacyRecord RecordFor(unsigned codePage) {
    if (codePage == 932) {
        // D:\日本\ with the terms 音楽 and ポップ; the trail byte of ポ is "|" (0x7C), which a
        // reader that split the record before converting it would take for the field separator.
        return {"D:\\\x93\xFA\x96\x7B\\|\x89\xB9\x8A\x79\n\x83\x7C\x83\x62\x83\x76",
                "D:\\\xE6\x97\xA5\xE6\x9C\xAC\\", "\xE9\x9F\xB3\xE6\xA5\xBD\n\xE3\x83\x9D\xE3\x83\x83\xE3\x83\x97"};
    }
    // Windows-1252: D:\Café\ with the terms Été and rock.
    return {"D:\\Caf\xE9\\|\xC9t\xE9\nrock", "D:\\Caf\xC3\xA9\\", "\xC3\x89t\xC3\xA9\nrock"};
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
    const LegacyRecord record = RecordFor(legacy);
    WriteHistoryFile(Roaming(1), record.stored);
    const std::string utf8Record = "E:\\\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0\\|\xD1\x80\xD0\xBE\xD0\xBA";
    WriteHistoryFile(Roaming(2), utf8Record);
    const std::string firstBytes = e2e::ReadFileBytes(Roaming(1));
    const std::string secondBytes = e2e::ReadFileBytes(Roaming(2));
    ASSERT_FALSE(firstBytes.empty());

    LoadHistory();
    ASSERT_EQ(HistoryFolders.size(), 2u);
    EXPECT_EQ(HistoryFolders[0], record.folder);
    EXPECT_EQ(HistoryTerms[0], record.terms);
    EXPECT_EQ(HistoryFolders[1], "E:\\\xD0\x9C\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0\\");
    EXPECT_EQ(FindHistoryEntry(record.folder), 0);
    // Loading alone writes nothing.
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(1)), firstBytes);

    // A term already there changes nothing; a new one writes the record back, in UTF-8.
    SearchRoot = record.folder;
    RememberTerm(SearchRoot, record.terms.substr(0, record.terms.find('\n')));
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(1)), firstBytes);
    RememberTerm(SearchRoot, "new");
    EXPECT_EQ(ReadHistoryFile(Roaming(1)), record.folder + "|" + record.terms + "\nnew");
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(2)), secondBytes);

    // Forgetting works on the converted terms the file holds now, the remembered one among them.
    ForgetTerm(SearchRoot, record.terms.substr(0, record.terms.find('\n')));
    EXPECT_EQ(ReadHistoryFile(Roaming(1)),
              record.folder + "|" + record.terms.substr(record.terms.find('\n') + 1) + "\nnew");
}

}  // namespace
