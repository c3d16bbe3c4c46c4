/*
 * Checks the text rules of the history: how a record splits into folder and terms and joins again,
 * how files are numbered, how folders and terms compare, and which writes follow when a term is
 * remembered or forgotten. Most tests walk a table of inputs and expected results, with
 * SCOPED_TRACE naming the row that failed. The plan tests work on in-memory tables:
 * FindFolderRecords yields the indexes of a folder's records, and PlanRemember or PlanForget turns
 * those into writes that are inspected, not carried out. Bytes above 0x7F are expected to act as
 * Windows-1252, so the results depend on the code page of the process.
 */
#include "history/history.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The members are std::string rather than const char* because one row has a zero byte in both
// folder and terms. Its lengths are given explicitly, since a C string would end at that byte.
struct ParseCase {
    std::string record;
    std::string folder;
    std::string terms;
};

// A record without a bar is all folder, with no terms and no error. Text from the second bar on is
// dropped: "D:\|ca|t\ndog" gives the folder "D:\" and the terms "ca", so "t\ndog" is lost. A bar
// inside a term would therefore cut the list short.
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
        // PrintToString quotes the text and escapes line breaks and control bytes, so the failing
        // row stays readable on one line.
        SCOPED_TRACE(testing::PrintToString(c.record));
        const HistoryRecordFields fields = ParseHistoryRecord(c.record);
        EXPECT_EQ(fields.folder, c.folder);
        EXPECT_EQ(fields.terms, c.terms);
    }
}

TEST(HistoryRecord, FormatJoinsFolderBarAndTerms) {
    const std::string record = FormatHistoryRecord("D:\\Films\\", "cat\ndog");
    // 9 bytes of folder, 1 bar and 7 bytes of terms, the line break between "cat" and "dog"
    // counting as one.
    EXPECT_EQ(record.size(), 17u);
    EXPECT_EQ(record, "D:\\Films\\|cat\ndog");
    // The bar is written even when there are no terms.
    EXPECT_EQ(FormatHistoryRecord("D:\\", ""), "D:\\|");
}

// Numbers are padded to three digits and simply grow wider from 1000 on. Each row is checked in
// both directions, so a name that is written must also be recognised when it is read.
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

// Each number has one spelling apart from case: "0042" is refused because 42 is written as "042".
// Zero is no file number. Nine digits are accepted and ten refused by length, even though
// 1234567890 would still fit a 32-bit int.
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

// A trailing backslash counts, so callers that want "D:\Films" and "D:\Films\" to match must bring
// both to one form first. The punctuation row matters because '@' (0x40) and '`' (0x60) are 0x20
// apart just like 'A' and 'a', as are '[' and '{'. Folding by that bit without a letter check
// would match them.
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
    // Entries 1 and 2 both match, and the lowest index wins. With no match, or an empty list, the
    // result is -1, which must not be used as an index.
    EXPECT_EQ(FindFolder(folders, "D:\\FILMS\\"), 1);
    EXPECT_EQ(FindFolder(folders, "E:\\"), -1);
    EXPECT_EQ(FindFolder({}, "E:\\"), -1);
}

struct InListCase {
    std::string terms;
    std::string term;
    bool in;
};

// Terms fold case beyond ASCII, unlike folders: 0xC9 matches 0xE9 here. The comparison behaves as
// if list and term were both wrapped in line breaks, so "cat" is not found in "cats", yet
// "cat\ndog" is found as a run of two entries. An empty list counts as one empty entry, which is
// why the empty term is found in it.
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

// Shared by the remember and forget tests. A missing result means there is nothing to change,
// while an empty string is a real result: the list is now empty.
struct EditCase {
    std::string terms;
    std::string term;
    std::optional<std::string> result;
};

// The first term added to an empty list gets no separator before it, otherwise "dog" would become
// "\ndog" with an empty entry in front. An empty term is still appended at this level; it is
// PlanRemember that turns it away.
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

// The entry leaves together with one neighbouring line break, so no empty entry stays behind:
// removing "green" from "red\ngreen\nblue" gives "red\nblue", and removing "blue" takes the break
// before it. A later duplicate survives, and the remaining entries keep their case. In "cats\ncat"
// the match must skip the start of "cats" and take the whole second entry.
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

// Without the marker the bytes are not guessed at. C3 A9 is also well-formed UTF-8 for one letter,
// yet it comes back as the same two bytes.
TEST(HistoryRecord, UnderTheLegacyCodePageRecordsAreTakenAsTheyAre) {
    for (const std::string record : {"D:\\Caf\xE9\\|\xC9t\xE9", "D:\\Caf\xC3\xA9\\|x", "D:\\Films\\|cat\ndog"}) {
        SCOPED_TRACE(testing::PrintToString(record));
        EXPECT_EQ(RecordFromStored(record), record);
    }
}

TEST(HistoryRecord, UnderTheLegacyCodePageRecordsAreStoredAndReadInUtf8) {
    // The process speaks Windows-1252 here: a record outside ASCII is stored as the marker and
    // UTF-8, and read back into Windows-1252; ASCII as it is.
    struct Row {
        // Held in the code page of the process: 0x8C is the single byte for U+0152 there, which
        // takes the two bytes C5 92 in the stored form.
        std::string record;
        std::string stored;
    } rows[] = {
        {"D:\\Caf\xE9\\|\xC9t\xE9\n\x8C", std::string(kUtf8RecordMarker) + "D:\\Caf\xC3\xA9\\|\xC3\x89t\xC3\xA9\n\xC5\x92"},
        {"D:\\Films\\|cat", "D:\\Films\\|cat"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.record));
        EXPECT_EQ(StoredRecord(row.record), row.stored);
        EXPECT_EQ(RecordFromStored(row.stored), row.record);
    }
    // What the code page lacks becomes what the system makes of it.
    EXPECT_EQ(RecordFromStored(std::string(kUtf8RecordMarker) + "D:\\\xE6\x97\xA5\\|x"), "D:\\?\\|x");
}

// The result has one entry more than there are line breaks, so it is never empty: "" gives one
// empty entry and "cat\n" gives two. A bar has no meaning at this level.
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

// The bar and the line break are the separators of the record format, so a term holding either
// would be read back as something else: "a|b" would return as "a". A carriage return separates
// nothing and is allowed.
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

// Folders as the tests spell them: the text is the form.
std::string AsWritten(std::string_view folder) { return std::string(folder); }

// The three vectors run in parallel: position i is one record, with its slot, folder and terms.
// Slots need not be contiguous, so slot 3 sits at index 1, and the two numbers must not be mixed
// up.
class HistoryPlans : public testing::Test {
protected:
    std::vector<int> slots = {1, 3, 4};
    std::vector<std::string> folders = {"D:\\Films\\", "C:\\Music\\", "E:\\Empty\\"};
    std::vector<std::string> terms = {"cat\ndog", "cats", ""};
    // Must stay below the three vectors: members are initialised in the order of declaration, and
    // the view is built from them.
    HistoryTableView table{slots, folders, terms};

    // newSlot matters only when no record of the folder is found; an existing record keeps its own
    // slot.
    std::optional<HistoryWrite> Remember(std::string_view folder, std::string_view term, int newSlot) const {
        return PlanRemember(table, FindFolderRecords(folders, folder, AsWritten), newSlot, folder, term);
    }
    std::vector<HistoryForget> Forget(std::string_view folder, std::string_view term) const {
        return PlanForget(table, FindFolderRecords(folders, folder, AsWritten), term);
    }
};

struct RememberCase {
    std::string folder;
    std::string term;
    std::optional<int> slot;  // nothing: nothing is written
    std::string record;
};

// An existing record keeps the folder spelling it was stored with: "d:\films\" plus "owl" is
// written to slot 1 as "D:\Films\|cat\ndog\nowl". A new folder is written as it was passed in, to
// the new slot 5.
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
        const std::optional<HistoryWrite> write = Remember(c.folder, c.term, 5);
        // ASSERT rather than EXPECT, because the lines below dereference c.slot and must not run
        // when only one side has a value.
        ASSERT_EQ(write.has_value(), c.slot.has_value());
        if (write) {
            EXPECT_EQ(write->slot, *c.slot);
            EXPECT_EQ(write->record, c.record);
        }
    }
    // The folder matches no record, so the slot passed in is used as given, even though slot 1 is
    // already in the table. Choosing a free number is up to the caller.
    EXPECT_EQ(Remember("\xC9T\xC9\\", "x", 1)->slot, 1);
    // The three vectors must grow together to stay parallel. The added record already holds "x",
    // so if the two spellings counted as one folder there would be nothing to write.
    folders.push_back("\xE9T\xE9\\");
    slots.push_back(5);
    terms.push_back("x");
    // An accented capital is another folder: it gets a record of its own.
    EXPECT_EQ(Remember("\xC9T\xC9\\", "x", 6)->slot, 6);
}

// Each result carries the position in the table, the shortened term list and the write for the
// file, so memory and file can be updated from the same plan.
TEST_F(HistoryPlans, Forget) {
    std::vector<HistoryForget> forget = Forget("D:\\FILMS\\", "DOG");
    ASSERT_EQ(forget.size(), 1u);
    EXPECT_EQ(forget[0].index, 0);
    EXPECT_EQ(forget[0].terms, "cat");
    EXPECT_EQ(forget[0].write.slot, 1);
    EXPECT_EQ(forget[0].write.record, "D:\\Films\\|cat");

    forget = Forget("C:\\Music\\", "cats");
    ASSERT_EQ(forget.size(), 1u);
    // Removing the last term leaves a record with an empty list; the plan does not delete the
    // record.
    EXPECT_EQ(forget[0].write.record, "C:\\Music\\|");

    EXPECT_TRUE(Forget("F:\\New\\", "cat").empty());
    EXPECT_TRUE(Forget("D:\\Films\\", "owl").empty());
    // An empty list holds one empty entry, so forgetting the empty term counts as a hit and plans
    // a write, although the record text stays the same. Remembering refuses empty terms,
    // forgetting does not.
    forget = Forget("E:\\Empty\\", "");
    ASSERT_EQ(forget.size(), 1u);
    EXPECT_EQ(forget[0].write.record, "E:\\Empty\\|");
}

// Records of one folder (a second one written while the first could not be read, or under another
// spelling): offered together, remembered into the first, forgotten from each.
class OneFolderTwoRecords : public testing::Test {
protected:
    std::vector<int> slots = {2, 5, 7, 9};
    std::vector<std::string> folders = {"D:\\Films\\", "C:\\Music\\", "d:\\FILMS\\", "D:\\Films\\"};
    // The third list ends in a line break and so has an empty last entry. Merging skips "Dog",
    // adds "bird" and that empty entry, then adds "fish" and skips "cat", which explains the two
    // line breaks before "fish" in the expected text.
    std::vector<std::string> terms = {"cat\ndog", "owl", "Dog\nbird\n", "fish\ncat"};
    HistoryTableView table{slots, folders, terms};
    std::vector<int> Records() const { return FindFolderRecords(folders, "D:\\Films\\", AsWritten); }
};

TEST_F(OneFolderTwoRecords, FoundOfferedRememberedForgotten) {
    EXPECT_EQ(Records(), (std::vector<int>{0, 2, 3}));
    // The first record's list as it is, then what the others add, each term once (case ignored).
    EXPECT_EQ(MergedTerms(terms, Records()), "cat\ndog\nbird\n\nfish");
    // The indexes decide which lists take part, and no indexes give an empty text.
    EXPECT_EQ(MergedTerms(terms, {1}), "owl");
    EXPECT_EQ(MergedTerms(terms, {}), "");

    const struct {
        const char* term;
        std::optional<std::string> record;  // what the first record becomes; nothing: no write
    } remembers[] = {
        {"bird", std::nullopt},  // in the second record
        {"FISH", std::nullopt},  // in the third
        {"cow", "D:\\Films\\|cat\ndog\ncow"},
    };
    for (const auto& row : remembers) {
        SCOPED_TRACE(row.term);
        // All records of the folder are searched for the term, but a new one goes into the first
        // alone. The write is built from that record's own list, not the merged one: "cow" does
        // not bring "bird" or "fish" along.
        const std::optional<HistoryWrite> write = PlanRemember(table, Records(), 10, "D:\\Films\\", row.term);
        ASSERT_EQ(write.has_value(), row.record.has_value());
        if (write) {
            EXPECT_EQ(write->index, 0);
            EXPECT_EQ(write->slot, 2);
            EXPECT_EQ(write->record, *row.record);
        }
    }

    // Records 0 and 3 hold the term, so there are two writes and none for record 2. Editing the
    // first alone would leave "cat" in the merged list, and it would be offered again.
    const std::vector<HistoryForget> forgets = PlanForget(table, Records(), "CAT");
    ASSERT_EQ(forgets.size(), 2u);
    EXPECT_EQ(forgets[0].write.slot, 2);
    EXPECT_EQ(forgets[0].write.record, "D:\\Films\\|dog");
    EXPECT_EQ(forgets[1].index, 3);
    EXPECT_EQ(forgets[1].write.slot, 9);
    EXPECT_EQ(forgets[1].write.record, "D:\\Films\\|fish");
    EXPECT_EQ(PlanForget(table, Records(), "dog").size(), 2u);
    // "owl" is in the table, but under another folder whose index is not passed in.
    EXPECT_TRUE(PlanForget(table, Records(), "owl").empty());
}

TEST(HistoryFolders, FormsOfOneFolderMatch) {
    // A form that ends every spelling in one backslash and knows "/" for "\\".
    const FolderFormOf form = [](std::string_view folder) {
        std::string text(folder);
        for (char& c : text) {
            c = c == '/' ? '\\' : c;
        }
        // Runs after the slashes are turned, so that a final "/" already counts as the closing
        // backslash.
        return FolderWithOneBackslash(text);
    };
    const std::vector<std::string> folders = {"C:/Videos\\", "C:\\Videos", "D:\\Videos\\", "c:\\videos\\\\", "C:\\Vid\\"};
    EXPECT_EQ(FindFolderRecords(folders, "C:/Videos/", form), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(FindFolderRecords(folders, "C:/Videos/", AsWritten), (std::vector<int>{}));
    EXPECT_EQ(FindFolderRecords(folders, "C:/Videos\\", AsWritten), (std::vector<int>{0}));
}

// Absolute means a drive letter, a colon and a separator, or two leading separators. "C:Videos\"
// depends on the current directory of the drive and "\Videos\" on the current drive, so neither
// names a fixed place. A digit is no drive letter.
TEST(HistoryFolders, AbsoluteFolders) {
    const std::pair<const char*, bool> rows[] = {
        {"C:\\Videos\\", true}, {"c:/videos", true}, {"Z:\\", true},       {"\\\\server\\share\\", true},
        {"//server/share/", true}, {"C:Videos\\", false}, {"Videos\\", false}, {"\\Videos\\", false},
        {"", false},              {"1:\\x\\", false},   {"C:", false},
    };
    for (const auto& [folder, absolute] : rows) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(IsAbsoluteFolder(folder), absolute);
    }
}

// The number is written as exactly eight hexadecimal digits, padded with zeros. Recognition
// ignores case but insists on that length, so seven or nine digits are refused.
TEST(HistoryRecord, TemporaryNames) {
    EXPECT_EQ(HistoryTemporaryName(0), "plomak-00000000.tmp");
    EXPECT_EQ(HistoryTemporaryName(0xDEADBEEFu), "plomak-deadbeef.tmp");
    for (const unsigned unique : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x12AB34CDu}) {
        SCOPED_TRACE(unique);
        EXPECT_TRUE(IsHistoryTemporaryName(HistoryTemporaryName(unique)));
        // The result is an optional, so false means that no number was found, not that the number
        // is 0. A temporary file must never be counted as a history file.
        EXPECT_FALSE(HistoryFileNumber(HistoryTemporaryName(unique)));
    }
    // Other programs' names, and ours for other things, are never taken for one.
    const std::pair<const char*, bool> rows[] = {
        {"PLOMAK-DEADBEEF.TMP", true}, {"plo1A2B.tmp", false},         {"plomak-deadbeef.tm", false},
        {"plomak-deadbee.tmp", false}, {"plomak-deadbeef0.tmp", false}, {"plomak-deadbeeg.tmp", false},
        {"plomak.001", false},         {"plomak.lock", false},          {"plomak_deadbeef.tmp", false},
        {"xplomak-deadbeef.tmp", false}, {"plomak-dead beef.tmp", false}, {"", false},
    };
    for (const auto& [name, ours] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(IsHistoryTemporaryName(name), ours);
    }
}

// The answer is the smallest unused number not below the start, and a start below 1 counts as 1.
// From 999 with 1, 2, 3, 999 and 1000 taken it is 1001, and the gap at 4 is not considered. The
// rows list their numbers in ascending order, so other orders are not covered.
TEST(HistoryRecord, FirstFreeNumber) {
    const struct {
        std::vector<int> numbers;
        int from;
        int free;
    } rows[] = {
        {{}, 1, 1},           {{1, 2, 4}, 1, 3},  {{1, 2, 3}, 1, 4},    {{2, 3}, 1, 1},
        {{1, 2, 4}, 4, 5},    {{1, 2, 4}, 3, 3},  {{}, 0, 1},           {{1, 2, 3, 999, 1000}, 999, 1001},
        {{5, 6, 7}, 5, 8},    {{5, 6, 7}, -3, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.numbers) + " from " + std::to_string(row.from));
        EXPECT_EQ(FirstFreeNumber(row.numbers, row.from), row.free);
    }
}

// The whole path is lower-cased, then "\local\" becomes "\roaming\" from left to right wherever it
// stands, including in a user name. A match uses up both of its backslashes: in "c:\local\local\"
// the second "local" has none left in front and stays. Without a closing backslash nothing is
// replaced.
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

// The first number counts the failures and the second the files. With no failures the text is the
// same whether there were files to copy or not.
TEST(HistoryBackup, OutcomeText) {
    EXPECT_EQ(BackupOutcomeText(0, 0), "Backup done.");
    EXPECT_EQ(BackupOutcomeText(0, 3), "Backup done.");
    EXPECT_EQ(BackupOutcomeText(1, 3), "1 of 3 history files could not be copied.");
    EXPECT_EQ(BackupOutcomeText(3, 3), "3 of 3 history files could not be copied.");
}

}  // namespace
