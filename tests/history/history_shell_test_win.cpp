// The history files, their loading, the term edits and the backup, on real files under Wine with
// the real AES256.DLL beside the test.
#include "base/shared_state.h"
#include "base/system_win.h"
#include "history/cipher_import_win.h"
#include "history/history_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/history/history_files_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

using namespace history_test;

std::vector<std::string> Names(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

// Each test starts with no roaming folder (as a fresh profile has) and its own current directory.
class History : public testing::Test {
protected:
    void SetUp() override {
        roaming = RoamingFolder();
        e2e::RemoveTree(roaming.substr(0, roaming.size() - 1));
        work = ScratchFolder() + "\\" + testing::UnitTest::GetInstance()->current_test_info()->name();
        e2e::RemoveTree(work);
        e2e::MakeFolders(work);
        ASSERT_TRUE(SetCurrentDirectoryA(work.c_str()));
        ResetTable();
    }
    void TearDown() override {
        SetCurrentDirectoryA(ScratchFolder().c_str());
        e2e::RemoveTree(work);
        e2e::RemoveTree(roaming.substr(0, roaming.size() - 1));
    }
    static void ResetTable() {
        HistorySlots.clear();
        HistoryFolders.clear();
        HistoryTerms.clear();
        LastSlot = 0;
        SearchRoot.clear();
    }
    std::string Roaming(int n) const { return roaming + HistoryFileName(n); }
    std::string Old(int n) const { return work + "\\" + HistoryFileName(n); }
    // A history file as the program writes it.
    void Store(int n, const std::string& record) const {
        WriteHistoryFile(Roaming(n), record);
        ASSERT_EQ(ReadHistoryFile(Roaming(n)), record);
    }
    std::string RoamingFolderPath() const { return roaming.substr(0, roaming.size() - 1); }

    std::string roaming;
    std::string work;
};

TEST_F(History, Folders) {
    char appData[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableA("PLOMAK_APPDATA", appData, MAX_PATH), 0u) << "run through wine-run";
    const std::string local = std::string(appData) + "\\Local\\";
    EXPECT_EQ(LocalAppDataFolder(), local);
    std::string lower = local;
    CharLowerBuffA(lower.data(), static_cast<DWORD>(lower.size()));
    EXPECT_EQ(RoamingFolder(), lower.substr(0, lower.size() - 7) + "\\roaming\\");
    EXPECT_FALSE(FileExists(RoamingFolderPath()));
    EXPECT_EQ(ExecutableName(), "history_win_test");
}

TEST_F(History, WriteCreatesTheFolderAndReadsBack) {
    const std::string record = "D:\\Films\\|cat\ndog";
    WriteHistoryFile(Roaming(1), record);
    EXPECT_EQ(ReadHistoryFile(Roaming(1)), record);
    EXPECT_EQ(Listing(RoamingFolderPath()), Names({"plomak.001"}));
    // Deeper, with several folders missing.
    const std::string deep = roaming + "a\\b\\c\\plomak.001";
    WriteHistoryFile(deep, record);
    EXPECT_EQ(ReadHistoryFile(deep), record);
    // Every byte value survives, in folder and terms.
    std::string odd = "Z:\\";
    for (int c = 1; c < 256; ++c) {
        if (c != '|') {
            odd += static_cast<char>(c);
        }
    }
    odd += std::string("|\0x", 3);
    WriteHistoryFile(Roaming(2), odd);
    EXPECT_EQ(ReadHistoryFile(Roaming(2)), odd);
}

TEST_F(History, RewriteShorterLeavesExactlyTheNewContent) {
    Store(1, "D:\\Films\\|" + std::string(5000, 'x') + "\nred");
    const std::string shorter = "D:\\Films\\|red";
    WriteHistoryFile(Roaming(1), shorter);
    EXPECT_EQ(ReadHistoryFile(Roaming(1)), shorter);
    // Nothing of the longer content is left behind the new ciphertext.
    const std::string raw = e2e::ReadFileBytes(Roaming(1));
    EXPECT_LT(raw.size(), 100u);
    EXPECT_EQ(CipherDecrypt(raw.substr(0, raw.size() - 1), "x"), "");
    EXPECT_EQ(Listing(RoamingFolderPath()), Names({"plomak.001"}));
}

// A write that cannot complete leaves the old file whole and no temporary file behind.
TEST_F(History, FailedWriteKeepsTheOldFile) {
    struct Fault {
        const char* name;
        // Sets the fault up; returns what undoes it (a handle to close, or null).
        HANDLE (*apply)(const std::string& path);
        void (*undo)(const std::string& path, HANDLE held);
    };
    const Fault faults[] = {
        {"read-only file",
         [](const std::string& path) -> HANDLE {
             SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
             return nullptr;
         },
         [](const std::string& path, HANDLE) { SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL); }},
        {"held open by another program",
         [](const std::string& path) -> HANDLE {
             return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
         },
         [](const std::string&, HANDLE held) { CloseHandle(held); }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        const std::string path = Roaming(1);
        Store(1, "D:\\Films\\|cat\ndog");
        const std::string before = e2e::ReadFileBytes(path);
        HANDLE held = fault.apply(path);
        WriteHistoryFile(path, "D:\\Films\\|cat");
        fault.undo(path, held);
        EXPECT_EQ(e2e::ReadFileBytes(path), before);
        EXPECT_EQ(Listing(RoamingFolderPath()), Names({"plomak.001"}));
    }
    // The history file's name taken by a folder.
    e2e::MakeFolders(Roaming(2));
    WriteHistoryFile(Roaming(2), "D:\\Films\\|cat");
    EXPECT_TRUE(GetFileAttributesA(Roaming(2).c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(Listing(RoamingFolderPath()), Names({"plomak.001", "plomak.002"}));
}

TEST_F(History, DamagedFilesReadAsNoRecord) {
    Store(1, "D:\\Films\\|cat\ndog");
    const std::string good = e2e::ReadFileBytes(Roaming(1));
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x10;
    std::string otherVersion = good;
    otherVersion[2] ^= 0x03;
    const std::pair<const char*, std::string> cases[] = {
        {"zero length", ""},
        {"truncated by one", good.substr(0, good.size() - 1)},
        {"header only", good.substr(0, 3)},
        {"one bit flipped", flipped},
        {"another format version", otherVersion},
        {"one byte more", good + "x"},
        {"another key", CipherEncrypt("D:\\Films\\|cat\ndog", "Another22LetterKeyText")},
        {"another key of another length", CipherEncrypt("D:\\Films\\|cat\ndog", "short")},
        {"random bytes", RandomBytes(200, 7)},
        {"over a megabyte", RandomBytes(1536 * 1024, 8)},
        {"over a megabyte behind a good header", good.substr(0, 15) + RandomBytes(1536 * 1024, 9)},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(e2e::WriteFileBytes(Roaming(2), content));
        EXPECT_EQ(ReadHistoryFile(Roaming(2)), "");
    }
    // A folder of that name, and a file locked by another program.
    e2e::RemoveTree(Roaming(2));
    e2e::MakeFolders(Roaming(2));
    EXPECT_EQ(ReadHistoryFile(Roaming(2)), "");
    HANDLE locked = CreateFileA(Roaming(1).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadHistoryFile(Roaming(1)), "");
    CloseHandle(locked);
    EXPECT_EQ(ReadHistoryFile(Roaming(1)), "D:\\Films\\|cat\ndog");
}

TEST_F(History, LoadNothing) {
    LoadHistory();
    EXPECT_TRUE(HistorySlots.empty());
    EXPECT_TRUE(HistoryFolders.empty());
    EXPECT_TRUE(HistoryTerms.empty());
    EXPECT_EQ(LastSlot, 0);
}

TEST_F(History, LoadStopsAtTheFirstGap) {
    Store(1, "D:\\Films\\|cat\ndog");
    Store(2, "C:\\Music\\|");
    Store(4, "E:\\Gap\\|owl");
    LoadHistory();
    EXPECT_EQ(HistorySlots, (std::vector<int>{1, 2}));
    EXPECT_EQ(HistoryFolders, Names({"D:\\Films\\", "C:\\Music\\"}));
    EXPECT_EQ(HistoryTerms, Names({"cat\ndog", ""}));
    EXPECT_EQ(LastSlot, 2);
    // The next new folder takes the gap.
    SearchRoot = "F:\\New\\";
    RememberTerm(SearchRoot, "cat");
    EXPECT_EQ(ReadHistoryFile(Roaming(3)), "F:\\New\\|cat");
    EXPECT_EQ(ReadHistoryFile(Roaming(4)), "E:\\Gap\\|owl");
}

TEST_F(History, FilesWithoutRecordCountButHaveNoEntry) {
    Store(1, "D:\\Films\\|cat");
    ASSERT_TRUE(e2e::WriteFileBytes(Roaming(2), ""));
    ASSERT_TRUE(e2e::WriteFileBytes(Roaming(3), RandomBytes(64, 3)));
    e2e::MakeFolders(Roaming(4));
    Store(5, "C:\\Music\\");
    Store(6, "E:\\Bar\\|ca|t\ndog");
    LoadHistory();
    EXPECT_EQ(HistorySlots, (std::vector<int>{1, 5, 6}));
    EXPECT_EQ(HistoryFolders, Names({"D:\\Films\\", "C:\\Music\\", "E:\\Bar\\"}));
    EXPECT_EQ(HistoryTerms, Names({"cat", "", "ca"}));
    EXPECT_EQ(LastSlot, 6);
}

TEST_F(History, LoadMovesFilesFromTheOldPlace) {
    // Made where the program would make it, then carried to the current directory.
    Store(1, "D:\\Films\\|cat");
    const std::string bytes = e2e::ReadFileBytes(Roaming(1));
    e2e::RemoveTree(RoamingFolderPath());
    ASSERT_TRUE(e2e::WriteFileBytes(Old(1), bytes));
    LoadHistory();
    EXPECT_EQ(HistorySlots, (std::vector<int>{1}));
    EXPECT_EQ(HistoryTerms, Names({"cat"}));
    EXPECT_EQ(LastSlot, 1);
    EXPECT_FALSE(FileExists(Old(1)));
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(1)), bytes);
}

TEST_F(History, LoadLeavesTheOldPlaceWhenTheRoamingFileIsThere) {
    Store(1, "D:\\Films\\|old");
    const std::string oldBytes = e2e::ReadFileBytes(Roaming(1));
    ASSERT_TRUE(e2e::WriteFileBytes(Old(1), oldBytes));
    ASSERT_TRUE(e2e::WriteFileBytes(Old(3), oldBytes));
    Store(1, "D:\\Films\\|new");
    LoadHistory();
    EXPECT_EQ(HistoryTerms, Names({"new"}));
    EXPECT_EQ(e2e::ReadFileBytes(Old(1)), oldBytes);
    // Beyond the first gap the old place's files are brought in all the same.
    EXPECT_FALSE(FileExists(Old(3)));
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(3)), oldBytes);
    EXPECT_EQ(LastSlot, 1);
}

TEST_F(History, LoadBringsInPastAMissingFirstFile) {
    Store(2, "D:\\Films\\|cat");
    const std::string bytes = e2e::ReadFileBytes(Roaming(2));
    e2e::RemoveTree(RoamingFolderPath());
    ASSERT_TRUE(e2e::WriteFileBytes(Old(2), bytes));
    LoadHistory();
    EXPECT_TRUE(HistorySlots.empty());
    EXPECT_EQ(LastSlot, 0);
    EXPECT_FALSE(FileExists(Old(2)));
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(2)), bytes);
}

TEST_F(History, RememberWritesTheFolderRecord) {
    SearchRoot = "D:\\Films\\";
    LoadHistory();
    RememberTerm(SearchRoot, "cat");
    EXPECT_EQ(ReadHistoryFile(Roaming(1)), "D:\\Films\\|cat");
    // The table is left as it is; the next run sees the term.
    EXPECT_TRUE(HistorySlots.empty());
    EXPECT_EQ(LastSlot, 0);
    LoadHistory();
    SearchRoot = "d:\\FILMS\\";
    EXPECT_EQ(FindHistoryEntry(SearchRoot), 0);
    RememberTerm(SearchRoot, "Dog");
    EXPECT_EQ(ReadHistoryFile(Roaming(1)), "D:\\Films\\|cat\nDog");
    EXPECT_EQ(FindHistoryEntry("D:\\Music\\"), -1);
}

TEST_F(History, RememberWritesNothingForPresentOrUnstorableTerms) {
    Store(1, "D:\\Films\\|cat\ndog");
    Store(2, "E:\\Empty\\|");
    LoadHistory();
    const std::string first = e2e::ReadFileBytes(Roaming(1));
    const std::string second = e2e::ReadFileBytes(Roaming(2));
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\Films\\", "Cat"}, {"D:\\Films\\", ""}, {"D:\\Films\\", "a|b"}, {"D:\\Films\\", "a\nb"},
        {"E:\\Empty\\", ""},    {"F:\\New\\", ""},    {"F:\\New\\", "x|y"},   {"F:\\New\\", "x\n"},
    };
    for (const auto& [folder, term] : cases) {
        SCOPED_TRACE(std::string(folder) + " + " + testing::PrintToString(std::string(term)));
        SearchRoot = folder;
        RememberTerm(SearchRoot, term);
        EXPECT_EQ(e2e::ReadFileBytes(Roaming(1)), first);
        EXPECT_EQ(e2e::ReadFileBytes(Roaming(2)), second);
        EXPECT_FALSE(FileExists(Roaming(3)));
    }
    // The search still remembers a good term for the same folder afterwards.
    SearchRoot = "E:\\Empty\\";
    RememberTerm(SearchRoot, "dog");
    EXPECT_EQ(ReadHistoryFile(Roaming(2)), "E:\\Empty\\|dog");
}

TEST_F(History, ForgetRemovesFromTableAndFile) {
    Store(1, "C:\\Other\\|green");
    Store(2, "D:\\Films\\|red\ngreen\nblue");
    Store(3, "E:\\Old\\|red\n\nblue");
    LoadHistory();
    SearchRoot = "d:\\films\\";
    ForgetTerm(SearchRoot, "GREEN");
    EXPECT_EQ(HistoryTerms[1], "red\nblue");
    EXPECT_EQ(ReadHistoryFile(Roaming(2)), "D:\\Films\\|red\nblue");
    EXPECT_EQ(ReadHistoryFile(Roaming(1)), "C:\\Other\\|green");

    const std::string before = e2e::ReadFileBytes(Roaming(2));
    ForgetTerm(SearchRoot, "yellow");
    ForgetTerm(SearchRoot, "");
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(2)), before);
    SearchRoot = "F:\\None\\";
    ForgetTerm(SearchRoot, "red");
    EXPECT_FALSE(FileExists(Roaming(4)));

    // An empty entry that an older file holds still goes.
    SearchRoot = "E:\\Old\\";
    ForgetTerm(SearchRoot, "");
    EXPECT_EQ(HistoryTerms[2], "red\nblue");
    EXPECT_EQ(ReadHistoryFile(Roaming(3)), "E:\\Old\\|red\nblue");

    SearchRoot = "C:\\Other\\";
    ForgetTerm(SearchRoot, "green");
    EXPECT_EQ(ReadHistoryFile(Roaming(1)), "C:\\Other\\|");
}

class Backup : public History {
protected:
    // Roaming 001 to 004, 003 empty, loaded.
    void MakeHistory() {
        Store(1, "D:\\Films\\|cat");
        Store(2, "C:\\Music\\|dog");
        ASSERT_TRUE(e2e::WriteFileBytes(Roaming(3), ""));
        Store(4, "E:\\Gap\\|owl");
        LoadHistory();
        ASSERT_EQ(HistorySlots, (std::vector<int>{1, 2, 4}));
    }
};

TEST_F(Backup, CopiesEveryLoadedFileByteForByte) {
    MakeHistory();
    ASSERT_TRUE(e2e::WriteFileBytes(Old(2), "an earlier copy"));
    ASSERT_TRUE(e2e::WriteFileBytes(Old(5), "not ours"));
    const BackupResult result = CopyHistoryToCurrentDirectory();
    EXPECT_EQ(result.total, 3);
    EXPECT_EQ(result.failed, 0);
    for (int n : {1, 2, 4}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(e2e::ReadFileBytes(Old(n)), e2e::ReadFileBytes(Roaming(n)));
    }
    EXPECT_FALSE(FileExists(Old(3)));
    EXPECT_EQ(e2e::ReadFileBytes(Old(5)), "not ours");
    EXPECT_EQ(Listing(work), Names({"plomak.001", "plomak.002", "plomak.004", "plomak.005"}));
}

TEST_F(Backup, FailedCopiesAreCountedAndEarlierCopiesKept) {
    MakeHistory();
    ASSERT_TRUE(e2e::WriteFileBytes(Old(1), "a read-only earlier copy"));
    SetFileAttributesA(Old(1).c_str(), FILE_ATTRIBUTE_READONLY);
    // Held by another program that lets no one read it.
    HANDLE held = CreateFileA(Roaming(4).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(e2e::WriteFileBytes(Old(4), "an earlier copy"));
    const BackupResult result = CopyHistoryToCurrentDirectory();
    CloseHandle(held);
    SetFileAttributesA(Old(1).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(result.total, 3);
    EXPECT_EQ(result.failed, 2);
    EXPECT_EQ(e2e::ReadFileBytes(Old(1)), "a read-only earlier copy");
    EXPECT_EQ(e2e::ReadFileBytes(Old(2)), e2e::ReadFileBytes(Roaming(2)));
    EXPECT_EQ(e2e::ReadFileBytes(Old(4)), "an earlier copy");
    EXPECT_EQ(Listing(work), Names({"plomak.001", "plomak.002", "plomak.004"}));
}

TEST_F(Backup, InTheRoamingFolderItselfLeavesTheFiles) {
    MakeHistory();
    const std::string before[] = {e2e::ReadFileBytes(Roaming(1)), e2e::ReadFileBytes(Roaming(2)), e2e::ReadFileBytes(Roaming(4))};
    // Spelled differently from the roaming folder text: upper case.
    std::string spelled = RoamingFolderPath();
    CharUpperBuffA(spelled.data(), static_cast<DWORD>(spelled.size()));
    ASSERT_TRUE(SetCurrentDirectoryA(spelled.c_str()));
    const BackupResult result = CopyHistoryToCurrentDirectory();
    EXPECT_EQ(result.total, 3);
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(1)), before[0]);
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(2)), before[1]);
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(4)), before[2]);
    EXPECT_EQ(Listing(RoamingFolderPath()), Names({"plomak.001", "plomak.002", "plomak.003", "plomak.004"}));
}

TEST_F(Backup, NothingToCopy) {
    LoadHistory();
    const BackupResult result = CopyHistoryToCurrentDirectory();
    EXPECT_EQ(result.total, 0);
    EXPECT_EQ(result.failed, 0);
    EXPECT_TRUE(Listing(work).empty());
}

}  // namespace
