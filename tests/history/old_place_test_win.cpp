// Files of the old place (the current directory) brought into the roaming folder at load, on real
// files under Wine with the real AES256.DLL beside the test.
#include "history/history_edit_win.h"
#include "history/history_files_win.h"
#include "history/history_win.h"
#include "history/old_place.h"
#include "history/old_place_win.h"
#include "base/shared_state.h"
#include "base/system_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/history/history_files_win.h"
#include "tests/scan/test_files_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace history_test;

// Files of other programs, some named much like plomak's own; nothing may touch them.
const char* const kOthers[] = {"plomak.001.tmp", "plomak.01", "plomak.001.in-0000000g.tmp", "plomak.002.in-1234.tmp",
                               "plo1A2B.tmp", "notes.txt", "plomak.001.bak"};

class OldPlace : public FreshFolders {
protected:
    void SetUp() override {
        FreshFolders::SetUp();
        for (const char* name : kOthers) {
            ASSERT_TRUE(e2e::WriteFileBytes(roaming + name, std::string("roaming ") + name));
            ASSERT_TRUE(e2e::WriteFileBytes(Old(name), std::string("here ") + name));
        }
    }
    void TearDown() override {
        for (const char* name : kOthers) {
            SCOPED_TRACE(name);
            EXPECT_EQ(e2e::ReadFileBytes(roaming + name), std::string("roaming ") + name);
            EXPECT_EQ(e2e::ReadFileBytes(Old(name)), std::string("here ") + name);
        }
        FreshFolders::TearDown();
    }
    // The names of a folder that are not other programs' files.
    static std::vector<std::string> OwnNames(const std::string& folder) {
        std::vector<std::string> names;
        for (const std::string& name : Listing(folder)) {
            if (std::find(std::begin(kOthers), std::end(kOthers), name) == std::end(kOthers)) {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static bool IsReadOnly(const std::string& path) {
        return (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY) != 0;
    }

};

// OldSized: other bytes, as many as the old place's file of that number holds.
enum class Kind { Record, Bytes, HalfOf, Folder, OldSized };
struct File {
    int n;
    Kind kind;
    std::string text;
};
enum class From { Old, Roaming };
struct Case {
    const char* name;
    std::vector<File> old;
    std::vector<File> roaming;
    // What each history name of the roaming folder holds afterwards: the old place's file, or the
    // roaming folder's own as it was.
    std::map<int, From> roamingAfter;
    std::set<int> oldLeft;
};

TEST_F(OldPlace, BringsInWhatTheRoamingFolderLacksOrCannotRead) {
    const std::string junk = RandomBytes(90, 11);
    const Case cases[] = {
        {"past gaps, numbers past 999 too",
         {{2, Kind::Record, "D:\\A\\|a"}, {5, Kind::Record, "D:\\B\\|b"}, {1000, Kind::Record, "D:\\C\\|c"}},
         {},
         {{2, From::Old}, {5, From::Old}, {1000, From::Old}},
         {}},
        {"a roaming record stays, and later files still come",
         {{1, Kind::Record, "D:\\A\\|old"}, {3, Kind::Record, "D:\\C\\|c"}},
         {{1, Kind::Record, "D:\\A\\|new"}},
         {{1, From::Roaming}, {3, From::Old}},
         {1}},
        {"a half-written roaming file gives way to its intact original",
         {{1, Kind::Record, "D:\\A\\|cat\ndog"}, {2, Kind::Record, "D:\\B\\|owl"}},
         {{1, Kind::HalfOf, "D:\\A\\|cat\ndog"}, {2, Kind::Bytes, ""}},
         {{1, From::Old}, {2, From::Old}},
         {}},
        {"an original without a record replaces nothing",
         {{1, Kind::Bytes, junk}, {2, Kind::HalfOf, "D:\\B\\|owl"}},
         {{1, Kind::HalfOf, "D:\\A\\|cat"}, {2, Kind::Bytes, ""}},
         {{1, From::Roaming}, {2, From::Roaming}},
         {1, 2}},
        {"a file that reads but holds no record is another program's, and stays",
         {{4, Kind::Bytes, junk}, {6, Kind::Bytes, ""}, {7, Kind::HalfOf, "D:\\A\\|a"}},
         {},
         {},
         {4, 6, 7}},
        {"a roaming file as large as its original, or larger, is taken as it is",
         {{1, Kind::Record, "D:\\A\\|a"}, {2, Kind::Record, "D:\\B\\|b"}},
         {{1, Kind::OldSized, ""}, {2, Kind::Bytes, RandomBytes(200, 4)}},
         {{1, From::Roaming}, {2, From::Roaming}},
         {1, 2}},
        {"folders of a history file's name are no history file",
         {{1, Kind::Record, "D:\\A\\|a"}, {2, Kind::Folder, ""}},
         {{1, Kind::Folder, ""}},
         {{1, From::Roaming}},
         {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::RemoveTree(RoamingPath());
        for (const char* name : kOthers) {
            ASSERT_TRUE(e2e::WriteFileBytes(roaming + name, std::string("roaming ") + name));
        }
        std::map<int, std::string> oldBytes;
        std::map<int, std::string> roamingBytes;
        const auto make = [&](const File& file, const std::string& path, std::map<int, std::string>& bytes) {
            if (file.kind == Kind::Folder) {
                e2e::MakeFolders(path);
                return;
            }
            std::string content = file.kind == Kind::Bytes      ? file.text
                                  : file.kind == Kind::OldSized ? RandomBytes(oldBytes.at(file.n).size(), 3)
                                                                : Ciphertext(file.text);
            if (file.kind == Kind::HalfOf) {
                content.resize(content.size() / 2);
            }
            bytes[file.n] = content;
            ASSERT_TRUE(e2e::WriteFileBytes(path, content));
        };
        for (const File& file : c.old) {
            make(file, Old(file.n), oldBytes);
        }
        for (const File& file : c.roaming) {
            make(file, Roaming(file.n), roamingBytes);
        }

        BringInOldPlaceFiles(CurrentDirectory(), roaming);

        std::vector<std::string> roamingNames;
        for (const auto& [n, from] : c.roamingAfter) {
            SCOPED_TRACE(n);
            roamingNames.push_back(HistoryFileName(n));
            const std::map<int, std::string>& expected = from == From::Old ? oldBytes : roamingBytes;
            if (expected.count(n)) {
                EXPECT_EQ(e2e::ReadFileBytes(Roaming(n)), expected.at(n));
            } else {
                EXPECT_TRUE(GetFileAttributesA(Roaming(n).c_str()) & FILE_ATTRIBUTE_DIRECTORY);
            }
        }
        std::sort(roamingNames.begin(), roamingNames.end());
        EXPECT_EQ(OwnNames(RoamingPath()), roamingNames);
        std::vector<std::string> oldNames;
        for (const int n : c.oldLeft) {
            oldNames.push_back(HistoryFileName(n));
            if (oldBytes.count(n)) {
                EXPECT_EQ(e2e::ReadFileBytes(Old(n)), oldBytes.at(n));
            }
        }
        std::sort(oldNames.begin(), oldNames.end());
        EXPECT_EQ(OwnNames(work), oldNames);
        for (const File& file : c.old) {
            e2e::RemoveTree(Old(file.n));
        }
    }
}

// A backup restored from a read-only medium keeps its read-only attribute; in the roaming folder it
// must take new terms. Moved (the old place on the roaming folder's volume) and copied (in place
// of a half-written roaming file) alike.
TEST_F(OldPlace, ReadOnlyFilesComeInWritableAndTakeNewTerms) {
    ASSERT_TRUE(e2e::WriteFileBytes(Old(1), Ciphertext("D:\\Moved\\|cat")));
    ASSERT_TRUE(e2e::WriteFileBytes(Old(2), Ciphertext("D:\\Copied\\|owl")));
    std::string half = Ciphertext("D:\\Copied\\|owl");
    half.resize(half.size() / 2);
    ASSERT_TRUE(e2e::WriteFileBytes(Roaming(2), half));
    for (int n : {1, 2}) {
        SetFileAttributesA(Old(n).c_str(), FILE_ATTRIBUTE_READONLY);
        ASSERT_TRUE(IsReadOnly(Old(n)));
    }
    LoadHistory();
    ASSERT_EQ(HistoryFolders, (std::vector<std::string>{"D:\\Moved\\", "D:\\Copied\\"}));
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(IsReadOnly(Roaming(n)));
        EXPECT_FALSE(FileExists(Old(n)));
    }
    SearchRoot = "D:\\Moved\\";
    RememberTerm(SearchRoot, "dog");
    EXPECT_EQ(ReadHistoryFile(Roaming(1)), "D:\\Moved\\|cat\ndog");
    SearchRoot = "D:\\Copied\\";
    RememberTerm(SearchRoot, "elk");
    EXPECT_EQ(ReadHistoryFile(Roaming(2)), "D:\\Copied\\|owl\nelk");
}

// An old-place file that is a link leads to a file elsewhere, which is not the program's: it is not
// brought in, and what it leads to keeps its bytes, its place and its read-only mark.
TEST_F(OldPlace, ALinkInTheOldPlaceIsNotBroughtInAndWhatItLeadsToStays) {
    const std::string target = work + "\\elsewhere\\kept.bin";
    const std::string bytes = Ciphertext("D:\\Linked\\|cat");
    ASSERT_TRUE(e2e::WriteFileBytes(target, bytes));
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(IsReadOnly(target));
    testfiles::MakeUnixLink(Old(1), testfiles::UnixPath(target));
    LoadHistory();
    EXPECT_TRUE(HistorySlots.empty());
    EXPECT_FALSE(FileExists(Roaming(1)));
    EXPECT_EQ(e2e::ReadFileBytes(Old(1)), bytes);
    EXPECT_TRUE(IsReadOnly(target));
    EXPECT_EQ(e2e::ReadFileBytes(target), bytes);
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    // The link goes as `rm` takes it: Wine's delete would take what it leads to.
    if (e2e::PathExists(Old(1))) {
        testfiles::RemoveUnixLink(Old(1));
    }
}

// A file that another program holds is left as it is, and so is the original that might replace it.
TEST_F(OldPlace, HeldRoamingFilesAreLeft) {
    const struct {
        const char* name;
        DWORD share;
    } holders[] = {{"no one may read it", 0}, {"others may read it only", FILE_SHARE_READ}};
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.name);
        const std::string original = Ciphertext("D:\\A\\|cat");
        const std::string half = original.substr(0, original.size() / 2);
        ASSERT_TRUE(e2e::WriteFileBytes(Roaming(1), half));
        ASSERT_TRUE(e2e::WriteFileBytes(Old(1), original));
        HANDLE held = CreateFileA(Roaming(1).c_str(), GENERIC_READ, holder.share, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        BringInOldPlaceFiles(CurrentDirectory(), roaming);
        CloseHandle(held);
        EXPECT_EQ(e2e::ReadFileBytes(Roaming(1)), half);
        EXPECT_EQ(e2e::ReadFileBytes(Old(1)), original);
        EXPECT_EQ(OwnNames(RoamingPath()), (std::vector<std::string>{"plomak.001"}));
        // Once let go, the next start mends it.
        BringInOldPlaceFiles(CurrentDirectory(), roaming);
        EXPECT_EQ(e2e::ReadFileBytes(Roaming(1)), original);
        EXPECT_FALSE(FileExists(Old(1)));
    }
}

// What a copy killed before its rename leaves goes at the next start; a temporary that a running
// copy still writes (held open) stays, and so does every other program's file.
TEST_F(OldPlace, LeftTemporariesGoButNotOneBeingWritten) {
    const std::string left[] = {BringInTemporaryName(3, 0x0123abcd), "PLOMAK.004.IN-89ABCDEF.TMP",
                                BringInTemporaryName(1000, 7)};
    for (const std::string& name : left) {
        ASSERT_TRUE(e2e::WriteFileBytes(roaming + name, "part of a file"));
    }
    const std::string writing = roaming + BringInTemporaryName(5, 0xfeed);
    HANDLE held = CreateFileA(writing.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    LoadHistory();
    EXPECT_EQ(OwnNames(RoamingPath()), (std::vector<std::string>{BringInTemporaryName(5, 0xfeed)}));
    CloseHandle(held);
    // Also with nothing in the current directory to bring in.
    LoadHistory();
    EXPECT_TRUE(OwnNames(RoamingPath()).empty());
}

}  // namespace
