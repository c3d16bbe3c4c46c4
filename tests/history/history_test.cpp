#include "history/history.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct ParseCase {
    std::string record;
    std::string folder;
    std::string terms;
};

TEST(HistoryRecord, ParseSplitsAtTheFirstBarAndEndsAtTheSecond) {
    const ParseCase cases[] = {
        {"D:\\Films\\|cat\ndog", "D:\\Films\\", "cat\ndog"},
        {"D:\\Films\\|", "D:\\Films\\", ""},
        {"D:\\Films\\", "D:\\Films\\", ""},
        {"", "", ""},
        {"|", "", ""},
        {"|cat", "", "cat"},
        {"D:\\|ca|t\ndog", "D:\\", "ca"},
        {"D:\\||dog", "D:\\", ""},
        {"D:\\|cat\n|dog|x", "D:\\", "cat\n"},
        {std::string("D:\\\0x|a\0b", 9), std::string("D:\\\0x", 5), std::string("a\0b", 3)},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.record));
        const HistoryRecordFields fields = ParseHistoryRecord(c.record);
        EXPECT_EQ(fields.folder, c.folder);
        EXPECT_EQ(fields.terms, c.terms);
    }
}

TEST(HistoryRecord, FormatJoinsFolderBarAndTerms) {
    const std::string record = FormatHistoryRecord("D:\\Films\\", "cat\ndog");
    EXPECT_EQ(record.size(), 17u);
    EXPECT_EQ(record, "D:\\Films\\|cat\ndog");
    EXPECT_EQ(FormatHistoryRecord("D:\\", ""), "D:\\|");
}

TEST(HistoryRecord, FileNames) {
    const std::pair<int, const char*> cases[] = {
        {1, "plomak.001"}, {42, "plomak.042"}, {999, "plomak.999"}, {1000, "plomak.1000"}, {12345, "plomak.12345"},
    };
    for (const auto& [number, name] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(HistoryFileName(number), name);
        EXPECT_EQ(HistoryFileNumber(name), number);
    }
}

TEST(HistoryRecord, NamesThatAreNoHistoryFile) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"PLOMAK.007", 7}, {"Plomak.1000", 1000}, {"plomak.000", std::nullopt}, {"plomak.01", std::nullopt},
        {"plomak.0042", std::nullopt}, {"plomak.", std::nullopt}, {"plomak.12a", std::nullopt},
        {"plomak.001.tmp", std::nullopt}, {"plomak.-01", std::nullopt}, {"xplomak.001", std::nullopt},
        {"plomak.1234567890", std::nullopt}, {"plomak.999999999", 999999999},
    };
    for (const auto& [name, number] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(HistoryFileNumber(name), number);
    }
}

struct FolderCase {
    std::string a;
    std::string b;
    bool match;
};

TEST(HistoryFolders, OnlyAsciiLettersIgnoreCase) {
    const FolderCase cases[] = {
        {"D:\\Films\\", "d:\\films\\", true},
        {"D:\\FILMS\\", "d:\\fIlMs\\", true},
        {"D:\\Films\\", "D:\\Films", false},
        {"D:\\Films\\", "D:\\Films\\\\", false},
        {"", "", true},
        // Letters outside ASCII must be equal byte for byte.
        {"D:\\\xC9t\xE9\\", "D:\\\xE9t\xE9\\", false},
        {"D:\\\xC9t\xE9\\", "d:\\\xC9T\xE9\\", true},
        // '@' and '`', '[' and '{' sit next to the letters: no case of each other.
        {"D:\\@[\\", "D:\\`{\\", false},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.a) + " vs " + testing::PrintToString(c.b));
        EXPECT_EQ(FolderMatches(c.a, c.b), c.match);
    }
    const std::vector<std::string> folders = {"C:\\A\\", "D:\\Films\\", "d:\\films\\"};
    EXPECT_EQ(FindFolder(folders, "D:\\FILMS\\"), 1);
    EXPECT_EQ(FindFolder(folders, "E:\\"), -1);
    EXPECT_EQ(FindFolder({}, "E:\\"), -1);
}

struct InListCase {
    std::string terms;
    std::string term;
    bool in;
};

TEST(HistoryTerms, WholeEntriesMatchLowerCased) {
    const InListCase cases[] = {
        {"cat\ndog", "cat", true},
        {"cat\ndog", "DOG", true},
        {"Cat\ndog", "cAT", true},
        {"cats", "cat", false},
        {"cat", "cats", false},
        {"cat\ndog", "at\ndo", false},
        {"cat\ndog", "cat\ndog", true},
        {"", "", true},
        {"red\nblue", "", false},
        {"red\n", "", true},
        {"\xC9t\xE9", "\xE9t\xE9", true},
    };
    for (const InListCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.terms) + " / " + testing::PrintToString(c.term));
        EXPECT_EQ(TermInList(c.terms, c.term), c.in);
    }
}

struct EditCase {
    std::string terms;
    std::string term;
    std::optional<std::string> result;
};

TEST(HistoryTerms, RememberAddsLastUnlessPresent) {
    const EditCase cases[] = {
        {"cat\ndog", "Cat", std::nullopt},
        {"cats", "cat", "cats\ncat"},
        {"", "dog", "dog"},
        {"red\nblue", "", "red\nblue\n"},
        {"", "", std::nullopt},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.terms) + " + " + testing::PrintToString(c.term));
        EXPECT_EQ(TermsWithRemembered(c.terms, c.term), c.result);
    }
}

TEST(HistoryTerms, ForgetRemovesTheFirstEntryAndOneSeparator) {
    const EditCase cases[] = {
        {"red\ngreen\nblue", "green", "red\nblue"},
        {"red\ngreen\nblue", "red", "green\nblue"},
        {"red\ngreen\nblue", "blue", "red\ngreen"},
        {"red", "red", ""},
        {"Red\nGreen\nBlue", "GREEN", "Red\nBlue"},
        {"dog", "DOG", ""},
        {"dog\ncat\ndog", "dog", "cat\ndog"},
        {"cat\ndog\ncat", "cat", "dog\ncat"},
        {"cats\ncat", "cat", "cats"},
        {"red\ngreen", "yellow", std::nullopt},
        {"red\ngreen", "re", std::nullopt},
        {"", "red", std::nullopt},
        // The empty entries that older files may hold can still be removed.
        {"red\n\nblue", "", "red\nblue"},
        {"red\nblue\n", "", "red\nblue"},
        {"\nred", "", "red"},
        {"", "", ""},
        {"red\nblue", "", std::nullopt},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.terms) + " - " + testing::PrintToString(c.term));
        EXPECT_EQ(TermsWithoutForgotten(c.terms, c.term), c.result);
    }
}

TEST(HistoryRecord, UnderTheLegacyCodePageRecordsAreTakenAsTheyAre) {
    for (const std::string record : {"D:\\Caf\xE9\\|\xC9t\xE9", "D:\\Caf\xC3\xA9\\|x", "D:\\Films\\|cat\ndog"}) {
        SCOPED_TRACE(testing::PrintToString(record));
        EXPECT_EQ(RecordInAnsiCodePage(record), record);
    }
}

TEST(HistoryTerms, SplitIntoEntries) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"cat\ndog", {"cat", "dog"}},
        {"cat", {"cat"}},
        {"", {""}},
        {"cat\n\ndog", {"cat", "", "dog"}},
        {"cat\n", {"cat", ""}},
        {"\ncat", {"", "cat"}},
        {"Caf\xE9 | x", {"Caf\xE9 | x"}},
    };
    for (const auto& [terms, entries] : cases) {
        SCOPED_TRACE(testing::PrintToString(terms));
        EXPECT_EQ(SplitTerms(terms), entries);
    }
}

TEST(HistoryTerms, StorableTerms) {
    const std::pair<std::string, bool> cases[] = {
        {"cat", true}, {"Cat dog", true}, {"\xE9t\xE9", true}, {"a\rb", true},
        {"", false}, {"a|b", false}, {"|", false}, {"a\nb", false}, {"cat\n", false},
    };
    for (const auto& [term, storable] : cases) {
        SCOPED_TRACE(testing::PrintToString(term));
        EXPECT_EQ(IsStorableTerm(term), storable);
    }
}

class HistoryPlans : public testing::Test {
protected:
    std::vector<int> slots = {1, 3, 4};
    std::vector<std::string> folders = {"D:\\Films\\", "C:\\Music\\", "E:\\Empty\\"};
    std::vector<std::string> terms = {"cat\ndog", "cats", ""};
    HistoryTableView table{slots, folders, terms};
};

struct RememberCase {
    std::string folder;
    std::string term;
    std::optional<int> slot;  // nothing: nothing is written
    std::string record;
};

TEST_F(HistoryPlans, Remember) {
    const RememberCase cases[] = {
        {"D:\\Films\\", "Cat", std::nullopt, ""},
        {"d:\\films\\", "owl", 1, "D:\\Films\\|cat\ndog\nowl"},
        {"C:\\Music\\", "cat", 3, "C:\\Music\\|cats\ncat"},
        {"E:\\Empty\\", "dog", 4, "E:\\Empty\\|dog"},
        {"F:\\New\\", "cat", 5, "F:\\New\\|cat"},
        // Terms that would hide themselves or later terms at the next load are not stored.
        {"D:\\Films\\", "", std::nullopt, ""},
        {"E:\\Empty\\", "", std::nullopt, ""},
        {"F:\\New\\", "", std::nullopt, ""},
        {"D:\\Films\\", "a|b", std::nullopt, ""},
        {"F:\\New\\", "a\nb", std::nullopt, ""},
    };
    for (const RememberCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.folder) + " + " + testing::PrintToString(c.term));
        const std::optional<HistoryWrite> write = PlanRemember(table, 4, c.folder, c.term);
        ASSERT_EQ(write.has_value(), c.slot.has_value());
        if (write) {
            EXPECT_EQ(write->slot, *c.slot);
            EXPECT_EQ(write->record, c.record);
        }
    }
    EXPECT_EQ(PlanRemember(table, 0, "\xC9T\xC9\\", "x")->slot, 1);
    folders.push_back("\xE9T\xE9\\");
    slots.push_back(5);
    terms.push_back("x");
    // An accented capital is another folder: it gets a record of its own.
    EXPECT_EQ(PlanRemember(table, 5, "\xC9T\xC9\\", "x")->slot, 6);
}

TEST_F(HistoryPlans, Forget) {
    std::optional<HistoryForget> forget = PlanForget(table, "D:\\FILMS\\", "DOG");
    ASSERT_TRUE(forget);
    EXPECT_EQ(forget->index, 0);
    EXPECT_EQ(forget->terms, "cat");
    EXPECT_EQ(forget->write.slot, 1);
    EXPECT_EQ(forget->write.record, "D:\\Films\\|cat");

    forget = PlanForget(table, "C:\\Music\\", "cats");
    ASSERT_TRUE(forget);
    EXPECT_EQ(forget->write.record, "C:\\Music\\|");

    EXPECT_FALSE(PlanForget(table, "F:\\New\\", "cat"));
    EXPECT_FALSE(PlanForget(table, "D:\\Films\\", "owl"));
    forget = PlanForget(table, "E:\\Empty\\", "");
    ASSERT_TRUE(forget);
    EXPECT_EQ(forget->write.record, "E:\\Empty\\|");
}

TEST(HistoryPlaces, RoamingFromLocal) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\Users\\Ann\\AppData\\Local\\", "c:\\users\\ann\\appdata\\roaming\\"},
        {"C:\\Users\\Local\\AppData\\Local\\", "c:\\users\\roaming\\appdata\\roaming\\"},
        {"C:\\LOCAL\\", "c:\\roaming\\"},
        {"C:\\Local", "c:\\local"},
        {"C:\\Localx\\", "c:\\localx\\"},
        {"\\", "\\"},
        {"C:\\local\\local\\", "c:\\roaming\\local\\"},
        {"Z:\\\xC9T\xC9\\Local\\", "z:\\\xE9t\xE9\\roaming\\"},
    };
    for (const auto& [local, roaming] : cases) {
        SCOPED_TRACE(local);
        EXPECT_EQ(RoamingFromLocal(local), roaming);
    }
}

TEST(HistoryBackup, OutcomeText) {
    EXPECT_EQ(BackupOutcomeText(0, 0), "Backup done.");
    EXPECT_EQ(BackupOutcomeText(0, 3), "Backup done.");
    EXPECT_EQ(BackupOutcomeText(1, 3), "1 of 3 history files could not be copied.");
    EXPECT_EQ(BackupOutcomeText(3, 3), "3 of 3 history files could not be copied.");
}

}  // namespace
