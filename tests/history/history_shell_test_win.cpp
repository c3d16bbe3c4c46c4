// The history files, their loading, the term edits and the backup, on real files under Wine with
// the real AES256.DLL beside the test.
#include "base/shared_state.h"
#include "base/system_win.h"
#include "history/backup_win.h"
#include "cipher/cipher_import_win.h"
#include "base/ansi_win.h"
#include "base/file_win.h"
#include "history/history_edit_win.h"
#include "history/history_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/history/history_files_win.h"
#include "tests/scan/test_files_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

using namespace history_test;

std::vector<std::string> Names(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

// Each test starts with no roaming folder (as a fresh profile has) and its own current directory.
class History : public FreshRoaming {
protected:
    void SetUp() override {
        FreshRoaming::SetUp();
        work = ScratchFolder() + "\\" + testing::UnitTest::GetInstance()->current_test_info()->name();
        e2e::RemoveTree(work);
        e2e::MakeFolders(work);
        ASSERT_TRUE(SetCurrentDirectoryA(work.c_str()));
        ResetTable();
    }
    void TearDown() override {
        SetCurrentDirectoryA(ScratchFolder().c_str());
        e2e::RemoveTree(work);
        FreshRoaming::TearDown();
    }
    static void ResetTable() {
        HistorySlots.clear();
        HistoryFolders.clear();
        HistoryTerms.clear();
        SearchRoot.clear();
    }
    std::string Old(int n) const { return work + "\\" + HistoryFileName(n); }
    // A history file as the program writes it.
    void Store(int n, const std::string& record) const {
        WriteHistoryFile(Roaming(n), record);
        ASSERT_EQ(ReadHistoryFile(Roaming(n)), record);
    }
    std::string RoamingFolderPath() const { return RoamingPath(); }
    // With file 1 holding "D:\\Films\\|cat": loads, then remembers and forgets for that folder and
    // remembers for a new one, all in bounded time, and finds the files holding the edits.
    void ExpectEditsInBoundedTime() const {
        LoadHistory();
        const ULONGLONG start = GetTickCount64();
        RememberTerm("D:\\Films\\", "dog");
        ForgetTerm("D:\\Films\\", "cat");
        RememberTerm("E:\\New\\", "owl");
        EXPECT_LT(GetTickCount64() - start, 2000u);
        EXPECT_EQ(ReadHistoryFile(Roaming(1)), "D:\\Films\\|dog");
        EXPECT_EQ(ReadHistoryFile(Roaming(2)), "E:\\New\\|owl");
    }
    // One edit of a folder's terms, and the record that history file holds right after it.
    struct Edit {
        std::string folder;
        std::string term;
        int file = 0;
        std::string record;
    };
    // Remembers (or forgets) each row's term for its folder in turn, checking its file after each.
    void Remember(std::initializer_list<Edit> edits) const { Make(edits, RememberTerm); }
    void Forget(std::initializer_list<Edit> edits) const { Make(edits, ForgetTerm); }
    void Make(std::initializer_list<Edit> edits, void (*edit)(const std::string&, const std::string&)) const {
        for (const Edit& row : edits) {
            SCOPED_TRACE(row.folder + " " + testing::PrintToString(row.term));
            edit(row.folder, row.term);
            EXPECT_EQ(ReadHistoryFile(Roaming(row.file)), row.record);
        }
    }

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
    EXPECT_EQ(CipherDecrypt(raw.substr(0, raw.size() - 1), "x").outcome, CipherResult::Outcome::Refused);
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
        {"another key", CipherEncrypt("D:\\Films\\|cat\ndog", "Another22LetterKeyText").bytes},
        {"another key of another length", CipherEncrypt("D:\\Films\\|cat\ndog", "short").bytes},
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
}

TEST_F(History, LoadReadsPastGaps) {
    Store(1, "D:\\Films\\|cat\ndog");
    Store(2, "C:\\Music\\|");
    Store(4, "E:\\Gap\\|owl");
    Store(1000, "G:\\Far\\|fox");
    LoadHistory();
    EXPECT_EQ(HistorySlots, (std::vector<int>{1, 2, 4, 1000}));
    EXPECT_EQ(HistoryFolders, Names({"D:\\Films\\", "C:\\Music\\", "E:\\Gap\\", "G:\\Far\\"}));
    EXPECT_EQ(HistoryTerms, Names({"cat\ndog", "", "owl", "fox"}));
    // The gap's folder is offered, and its term goes into its own record.
    EXPECT_EQ(OfferedTerms("E:\\Gap\\"), Names({"owl"}));
    Remember({{"E:\\Gap\\", "bat", 4, "E:\\Gap\\|owl\nbat"}});
    // New folders take the free numbers from the first on.
    Remember({
        {"F:\\New\\", "cat", 3, "F:\\New\\|cat"},
        {"H:\\Newer\\", "cat", 5, "H:\\Newer\\|cat"}
    });
    EXPECT_EQ(HistorySlots, (std::vector<int>{1, 2, 3, 4, 5, 1000}));
    EXPECT_EQ(Listing(RoamingFolderPath()), Names({"plomak.001", "plomak.002", "plomak.003", "plomak.004", "plomak.005",
                                                   "plomak.1000", "plomak.lock"}));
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
    // Their numbers stay taken: a new folder goes after them.
    Remember({{"F:\\New\\", "cat", 7, "F:\\New\\|cat"}});
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(2)), "");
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
    EXPECT_EQ(HistorySlots, (std::vector<int>{1, 3}));
    EXPECT_EQ(HistoryTerms, Names({"new", "old"}));
    EXPECT_EQ(e2e::ReadFileBytes(Old(1)), oldBytes);
    // Past the gap the old place's file is brought in, and loaded like any other.
    EXPECT_FALSE(FileExists(Old(3)));
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(3)), oldBytes);
}

TEST_F(History, LoadBringsInPastAMissingFirstFile) {
    Store(2, "D:\\Films\\|cat");
    const std::string bytes = e2e::ReadFileBytes(Roaming(2));
    e2e::RemoveTree(RoamingFolderPath());
    ASSERT_TRUE(e2e::WriteFileBytes(Old(2), bytes));
    LoadHistory();
    EXPECT_EQ(HistorySlots, (std::vector<int>{2}));
    EXPECT_EQ(HistoryTerms, Names({"cat"}));
    EXPECT_FALSE(FileExists(Old(2)));
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(2)), bytes);
}

TEST_F(History, RememberWritesTheFolderRecord) {
    LoadHistory();
    Remember({{"D:\\Films\\", "cat", 1, "D:\\Films\\|cat"}});
    // The table is what the files now hold.
    EXPECT_EQ(HistorySlots, (std::vector<int>{1}));
    EXPECT_EQ(HistoryTerms, Names({"cat"}));
    LoadHistory();
    EXPECT_EQ(FindHistoryEntry("d:\\FILMS\\"), 0);
    Remember({{"d:\\FILMS\\", "Dog", 1, "D:\\Films\\|cat\nDog"}});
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
        RememberTerm(folder, term);
        EXPECT_EQ(e2e::ReadFileBytes(Roaming(1)), first);
        EXPECT_EQ(e2e::ReadFileBytes(Roaming(2)), second);
        EXPECT_FALSE(FileExists(Roaming(3)));
    }
    // The search still remembers a good term for the same folder afterwards.
    Remember({{"E:\\Empty\\", "dog", 2, "E:\\Empty\\|dog"}});
}

TEST_F(History, ForgetRemovesFromTableAndFile) {
    Store(1, "C:\\Other\\|green");
    Store(2, "D:\\Films\\|red\ngreen\nblue");
    Store(3, "E:\\Old\\|red\n\nblue");
    LoadHistory();
    ForgetTerm("d:\\films\\", "GREEN");
    EXPECT_EQ(HistoryTerms[1], "red\nblue");
    EXPECT_EQ(ReadHistoryFile(Roaming(2)), "D:\\Films\\|red\nblue");
    EXPECT_EQ(ReadHistoryFile(Roaming(1)), "C:\\Other\\|green");

    const std::string before = e2e::ReadFileBytes(Roaming(2));
    ForgetTerm("d:\\films\\", "yellow");
    ForgetTerm("d:\\films\\", "");
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(2)), before);
    ForgetTerm("F:\\None\\", "red");
    EXPECT_FALSE(FileExists(Roaming(4)));

    // An empty entry that an older file holds still goes.
    ForgetTerm("E:\\Old\\", "");
    EXPECT_EQ(HistoryTerms[2], "red\nblue");
    EXPECT_EQ(ReadHistoryFile(Roaming(3)), "E:\\Old\\|red\nblue");

    Forget({{"C:\\Other\\", "green", 1, "C:\\Other\\|"}});
}

// Closes a handle after a pause, from a thread of its own: another program letting go of a file.
class LetGoLater {
public:
    LetGoLater(HANDLE held, DWORD afterMs) : held_(held), afterMs_(afterMs) {
        thread_ = CreateThread(nullptr, 0, &LetGoLater::Run, this, 0, nullptr);
    }
    ~LetGoLater() {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    LetGoLater(const LetGoLater&) = delete;
    LetGoLater& operator=(const LetGoLater&) = delete;

private:
    static DWORD WINAPI Run(void* self) {
        auto* me = static_cast<LetGoLater*>(self);
        Sleep(me->afterMs_);
        CloseHandle(me->held_);
        return 0;
    }
    HANDLE held_;
    DWORD afterMs_;
    HANDLE thread_;
};

HANDLE HoldWithoutSharing(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST_F(History, LockedFilesAtLoad) {
    Store(1, "D:\\Films\\|cat");
    Store(2, "C:\\Music\\|owl");
    Store(3, "E:\\Art\\|fox");
    {
        // Held a moment only, as a virus scanner does: read once it is free.
        LetGoLater brief(HoldWithoutSharing(Roaming(2)), 100);
        LoadHistory();
    }
    EXPECT_EQ(HistorySlots, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(HistoryTerms, Names({"cat", "owl", "fox"}));

    // Held all through the load: left out for now, its number still taken.
    HANDLE held = HoldWithoutSharing(Roaming(2));
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    LoadHistory();
    EXPECT_EQ(HistorySlots, (std::vector<int>{1, 3}));
    EXPECT_EQ(FindHistoryEntry("C:\\Music\\"), -1);
    Remember({{"F:\\New\\", "new", 4, "F:\\New\\|new"}});
    // Free again before the folder's term is remembered: the edit reads it and adds to it.
    CloseHandle(held);
    Remember({{"C:\\Music\\", "bat", 2, "C:\\Music\\|owl\nbat"}});
    EXPECT_EQ(HistorySlots, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(OfferedTerms("C:\\Music\\"), Names({"owl", "bat"}));
    EXPECT_EQ(Listing(RoamingFolderPath()),
              Names({"plomak.001", "plomak.002", "plomak.003", "plomak.004", "plomak.lock"}));
}

TEST_F(History, StillLockedAtAnEditItsFolderGetsASecondRecordOfferedWithTheFirst) {
    Store(1, "D:\\Films\\|cat");
    LoadHistory();
    HANDLE held = HoldWithoutSharing(Roaming(1));
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    RememberTerm("D:\\Films\\", "dog");
    CloseHandle(held);
    EXPECT_EQ(ReadHistoryFile(Roaming(1)), "D:\\Films\\|cat");
    EXPECT_EQ(ReadHistoryFile(Roaming(2)), "D:\\Films\\|dog");
    // Nothing hides the other: both are offered at the next start, and forgetting reaches both.
    LoadHistory();
    EXPECT_EQ(OfferedTerms("D:\\Films\\"), Names({"cat", "dog"}));
    Remember({{"D:\\Films\\", "owl", 1, "D:\\Films\\|cat\nowl"}});
    EXPECT_EQ(ReadHistoryFile(Roaming(2)), "D:\\Films\\|dog");
}

// A virus scanner reading the record at the moment of an edit lets reads through but not the
// replace (on Windows no reader does: a rename never replaces an open file there, so another
// plomak starting at that moment is such a reader). It reads for a moment only: the edit is made
// in the folder's record, as without it, and a forget is not dropped.
TEST_F(History, ReadForAMomentAtAnEditTheEditStillGoesIntoTheRecord) {
    Store(1, "D:\\Films\\|cat");
    LoadHistory();
    const auto reader = [&] {
        return CreateFileA(Roaming(1).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    {
        HANDLE reading = reader();
        ASSERT_NE(reading, INVALID_HANDLE_VALUE);
        LetGoLater release(reading, 100);
        RememberTerm("D:\\Films\\", "dog");
    }
    EXPECT_EQ(ReadHistoryFile(Roaming(1)), "D:\\Films\\|cat\ndog");
    EXPECT_FALSE(FileExists(Roaming(2)));
    {
        HANDLE reading = reader();
        ASSERT_NE(reading, INVALID_HANDLE_VALUE);
        LetGoLater release(reading, 100);
        ForgetTerm("D:\\Films\\", "cat");
    }
    EXPECT_EQ(ReadHistoryFile(Roaming(1)), "D:\\Films\\|dog");
    LoadHistory();
    EXPECT_EQ(OfferedTerms("D:\\Films\\"), Names({"dog"}));
}

TEST_F(History, AReadOnlyRecordKeepsItsTermsAndNewOnesGoIntoASecondRecord) {
    Store(1, "D:\\Films\\|cat");
    Store(2, "C:\\Music\\|owl");
    SetFileAttributesA(Roaming(1).c_str(), FILE_ATTRIBUTE_READONLY);
    const std::string before = e2e::ReadFileBytes(Roaming(1));
    LoadHistory();
    RememberTerm("D:\\Films\\", "dog");
    RememberTerm("D:\\Films\\", "elk");
    ForgetTerm("D:\\Films\\", "dog");
    SetFileAttributesA(Roaming(1).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(1)), before);
    EXPECT_EQ(ReadHistoryFile(Roaming(3)), "D:\\Films\\|elk");
    EXPECT_FALSE(FileExists(Roaming(4)));
    LoadHistory();
    EXPECT_EQ(OfferedTerms("D:\\Films\\"), Names({"cat", "elk"}));
}

TEST_F(History, RecordsOfOneFolderAreOneFolder) {
    Store(1, "D:\\Films\\|cat\ndog");
    Store(2, "C:\\Music\\|cat");
    Store(4, "d:/films/|Dog\nbird\ncat");
    Store(5, "D:\\Films\\|fish");
    LoadHistory();
    EXPECT_EQ(FindHistoryEntry("D:\\Films\\"), 0);
    EXPECT_EQ(OfferedTerms("D:\\Films\\"), Names({"cat", "dog", "bird", "fish"}));
    const std::string second = e2e::ReadFileBytes(Roaming(4));

    // Remembered into the first record, and only when no record holds the term.
    for (const char* present : {"BIRD", "fish", "Cat"}) {
        SCOPED_TRACE(present);
        RememberTerm("D:\\Films\\", present);
        EXPECT_EQ(ReadHistoryFile(Roaming(1)), "D:\\Films\\|cat\ndog");
    }
    Remember({{"D:\\Films\\", "cow", 1, "D:\\Films\\|cat\ndog\ncow"}});
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(4)), second);

    // Forgotten from each record that holds it; other folders keep theirs.
    Forget({{"D:\\Films\\", "CAT", 1, "D:\\Films\\|dog\ncow"}});
    EXPECT_EQ(ReadHistoryFile(Roaming(4)), "d:/films/|Dog\nbird");
    EXPECT_EQ(ReadHistoryFile(Roaming(2)), "C:\\Music\\|cat");
    EXPECT_EQ(ReadHistoryFile(Roaming(5)), "D:\\Films\\|fish");
    EXPECT_EQ(HistoryTerms, Names({"dog\ncow", "cat", "Dog\nbird", "fish"}));
    EXPECT_EQ(OfferedTerms("D:\\Films\\"), Names({"dog", "cow", "bird", "fish"}));
    ForgetTerm("D:\\Films\\", "dog");
    EXPECT_EQ(OfferedTerms("D:\\Films\\"), Names({"cow", "bird", "fish"}));
}

TEST_F(History, SpellingsOfOneFolder) {
    Store(1, "C:\\Videos\\|cat");
    Store(2, "C:/Old/\\|owl");  // as an earlier program kept a folder given as C:/Old/
    Store(3, "C:\\Videos2\\|dog");
    LoadHistory();
    const struct {
        const char* spelling;
        int entry;
    } rows[] = {
        {"C:\\Videos\\", 0},          {"c:\\VIDEOS\\", 0},        {"C:/Videos/", 0},
        {"C:/Videos/\\", 0},          {"C:\\Videos", 0},          {"C:\\Videos\\.", 0},
        {"C:\\Videos\\.\\", 0},       {"C:\\Videos\\sub\\..", 0}, {"C:\\x\\..\\Videos\\", 0},
        {"C:\\Videos\\\\", 0},        {"C:\\Videos//", 0},        {"C:\\Old\\", 1},
        {"c:/old", 1},                {"C:\\Videos2\\", 2},       {"C:\\Video\\", -1},
        {"D:\\Videos\\", -1},         {"Videos\\", -1},           {"C:\\Videos\\x\\", -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.spelling);
        EXPECT_EQ(FindHistoryEntry(row.spelling), row.entry);
    }
    // A term remembered under any spelling goes into the one record, which keeps its own text.
    EXPECT_EQ(OfferedTerms("C:/Videos/"), Names({"cat"}));
    Remember({
        {"C:/Videos/", "fox", 1, "C:\\Videos\\|cat\nfox"},
        {"C:\\Old\\", "bat", 2, "C:/Old/\\|owl\nbat"}
    });
    // A new folder given with a trailing slash is stored in the form the scan gives it.
    Remember({{"E:/New/", "new", 4, "E:/New\\|new"}});
    EXPECT_EQ(HistorySlots, (std::vector<int>{1, 2, 3, 4}));
}

// Each edit reads the files again under the lock: what another plomak wrote after this one loaded
// is kept, and a number another one took is not taken again.
TEST_F(History, EditsApplyToTheFilesAsTheyAre) {
    Store(1, "D:\\Films\\|cat");
    LoadHistory();
    // Another plomak meanwhile: a term for the same folder, and a new folder.
    Store(1, "D:\\Films\\|cat\nowl");
    Store(2, "E:\\Other\\|bat");
    Remember({
        {"D:\\Films\\", "dog", 1, "D:\\Films\\|cat\nowl\ndog"},
        {"F:\\Mine\\", "fox", 2, "E:\\Other\\|bat"}
    });
    EXPECT_EQ(ReadHistoryFile(Roaming(3)), "F:\\Mine\\|fox");
    EXPECT_EQ(HistoryFolders, Names({"D:\\Films\\", "E:\\Other\\", "F:\\Mine\\"}));

    // Another one forgot a term and remembered one since: forgetting keeps what it did.
    Store(1, "D:\\Films\\|owl\ndog\nelk");
    Forget({{"D:\\Films\\", "dog", 1, "D:\\Films\\|owl\nelk"}});
    EXPECT_EQ(HistoryTerms[0], "owl\nelk");
    // A term another one already remembered is not written twice.
    Store(2, "E:\\Other\\|bat\nemu");
    const std::string before = e2e::ReadFileBytes(Roaming(2));
    RememberTerm("E:\\Other\\", "EMU");
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(2)), before);
    EXPECT_EQ(HistoryTerms[1], "bat\nemu");
}

// The lock file as a user or another program may leave it: the edit still happens, in bounded time.
TEST_F(History, EditsWhateverBecameOfTheLockFile) {
    const std::string lock = roaming + "plomak.lock";
    const struct {
        const char* name;
        void (*make)(const std::string& path);
    } rows[] = {
        {"left behind", [](const std::string& path) { ASSERT_TRUE(e2e::WriteFileBytes(path, "")); }},
        {"left behind with content", [](const std::string& path) { ASSERT_TRUE(e2e::WriteFileBytes(path, "x")); }},
        {"read-only",
         [](const std::string& path) {
             ASSERT_TRUE(e2e::WriteFileBytes(path, ""));
             SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
         }},
        {"a folder", [](const std::string& path) { e2e::MakeFolders(path); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Store(1, "D:\\Films\\|cat");
        row.make(lock);
        ExpectEditsInBoundedTime();
        SetFileAttributesA(lock.c_str(), FILE_ATTRIBUTE_NORMAL);
        e2e::RemoveTree(RoamingFolderPath());
    }
}

// The roaming folder's path as the disk spells it (its letter case), where a Unix link can be made.
std::string AsOnDisk(const std::string& folder) {
    UniqueFile handle(CreateFileA(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const std::string path = handle ? WideToAnsi(FinalPath(handle.get())) : std::string();
    return path.rfind("\\\\?\\", 0) == 0 ? path.substr(4) : path;
}

// A lock file that is a link (to a file, to nothing, to a folder) is never the lock: the edits are
// made without it, and what the link leads to is neither written nor made.
TEST_F(History, ALockFileThatIsALinkIsNotUsedAndNothingIsWrittenThroughIt) {
    const std::string target = work + "\\IMPORTANT.txt";
    const std::string folder = work + "\\a folder";
    const struct {
        const char* name;
        std::string leadsTo;
        bool dangling;
    } rows[] = {
        {"a link to a file", target, false},
        {"a link that leads nowhere", work + "\\gone.txt", true},
        {"a link to a folder", folder, false},
    };
    ASSERT_TRUE(e2e::WriteFileBytes(target, "IMPORTANT"));
    ASSERT_TRUE(e2e::WriteFileBytes(folder + "\\inside.txt", "inside"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Store(1, "D:\\Films\\|cat");
        const std::string lock = AsOnDisk(RoamingFolderPath()) + "\\plomak.lock";
        if (row.dangling) {
            ASSERT_TRUE(e2e::WriteFileBytes(row.leadsTo, "soon gone"));
        }
        testfiles::MakeUnixLink(lock, testfiles::UnixPath(row.leadsTo));
        if (row.dangling) {
            ASSERT_TRUE(DeleteFileA(row.leadsTo.c_str()));
        }
        ExpectEditsInBoundedTime();
        EXPECT_EQ(e2e::ReadFileBytes(target), "IMPORTANT");
        EXPECT_EQ(Listing(folder), Names({"inside.txt"}));
        EXPECT_EQ(e2e::ReadFileBytes(folder + "\\inside.txt"), "inside");
        if (row.dangling) {
            EXPECT_FALSE(e2e::PathExists(row.leadsTo));
            // Wine lists no link that leads nowhere: given something to lead to, it goes as any other.
            ASSERT_TRUE(e2e::WriteFileBytes(row.leadsTo, "soon gone"));
        }
        testfiles::RemoveUnixLink(lock);
        if (row.dangling) {
            DeleteFileA(row.leadsTo.c_str());
        }
        e2e::RemoveTree(RoamingFolderPath());
    }
}

// Links under the names of the temporaries that killed writes leave lead to files elsewhere: they
// are no leftovers of the program's, and what they lead to stays.
TEST_F(History, LeftoverNamesThatAreLinksLeaveWhatTheyLeadTo) {
    Store(1, "D:\\Films\\|cat");
    const std::string target = work + "\\elsewhere.txt";
    ASSERT_TRUE(e2e::WriteFileBytes(target, "elsewhere"));
    const std::string onDisk = AsOnDisk(RoamingFolderPath());
    const char* const names[] = {"plomak-0000abcd.tmp", "plomak.001.in-0000abcd.tmp"};
    for (const char* name : names) {
        testfiles::MakeUnixLink(onDisk + "\\" + name, testfiles::UnixPath(target));
    }
    LoadHistory();
    EXPECT_EQ(HistorySlots, (std::vector<int>{1}));
    EXPECT_EQ(e2e::ReadFileBytes(target), "elsewhere");
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(e2e::ReadFileBytes(roaming + name), "elsewhere");
        testfiles::RemoveUnixLink(onDisk + "\\" + name);
    }
}

TEST_F(History, EditsWaitForTheLock) {
    Store(1, "D:\\Films\\|cat");
    LoadHistory();
    HANDLE held = HoldWithoutSharing(roaming + "plomak.lock");
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        // The other writer still has it: nothing is read or written before it lets go.
        LetGoLater release(held, 400);
        const ULONGLONG start = GetTickCount64();
        Store(1, "D:\\Films\\|cat\nowl");  // what it wrote while holding the lock
        RememberTerm("D:\\Films\\", "dog");
        EXPECT_GE(GetTickCount64() - start, 300u);
    }
    EXPECT_EQ(ReadHistoryFile(Roaming(1)), "D:\\Films\\|cat\nowl\ndog");
    // Held for longer than any edit takes (a holder that hangs): the wait ends and the edit is made.
    held = HoldWithoutSharing(roaming + "plomak.lock");
    const ULONGLONG start = GetTickCount64();
    RememberTerm("D:\\Films\\", "elk");
    const ULONGLONG waited = GetTickCount64() - start;
    CloseHandle(held);
    EXPECT_GE(waited, 4500u);
    EXPECT_LT(waited, 8000u);
    EXPECT_EQ(ReadHistoryFile(Roaming(1)), "D:\\Films\\|cat\nowl\ndog\nelk");
}

TEST_F(History, LeftoverTemporariesAreClearedAtStartOnlyOurs) {
    Store(1, "D:\\Films\\|cat");
    const char* ours[] = {"plomak-0000abcd.tmp", "plomak-FFFFFFFF.tmp", "plomak-12345678.tmp"};
    const char* others[] = {"plo1A2B.tmp", "plomak-notours.tmp", "plomak-0000abcd.tmp.bak", "other.tmp",
                            "plomak-123.tmp", "xplomak-00000001.tmp", "plomak.002.tmp"};
    for (const char* name : ours) {
        ASSERT_TRUE(e2e::WriteFileBytes(roaming + name, "half a write"));
    }
    for (const char* name : others) {
        ASSERT_TRUE(e2e::WriteFileBytes(roaming + name, std::string("kept: ") + name));
    }
    e2e::MakeFolders(roaming + "plomak-00000001.tmp");
    // One that another plomak is writing right now (open without delete sharing) stays.
    HANDLE writing = CreateFileA((roaming + "plomak-12345678.tmp").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writing, INVALID_HANDLE_VALUE);
    LoadHistory();
    CloseHandle(writing);
    EXPECT_EQ(HistorySlots, (std::vector<int>{1}));
    EXPECT_FALSE(FileExists(roaming + "plomak-0000abcd.tmp"));
    EXPECT_FALSE(FileExists(roaming + "plomak-FFFFFFFF.tmp"));
    EXPECT_TRUE(FileExists(roaming + "plomak-12345678.tmp"));
    EXPECT_TRUE(FileExists(roaming + "plomak-00000001.tmp"));
    for (const char* name : others) {
        SCOPED_TRACE(name);
        EXPECT_EQ(e2e::ReadFileBytes(roaming + name), std::string("kept: ") + name);
    }
    // While another plomak holds the lock they wait for a later start.
    HANDLE lock = HoldWithoutSharing(roaming + "plomak.lock");
    LoadHistory();
    EXPECT_TRUE(FileExists(roaming + "plomak-12345678.tmp"));
    CloseHandle(lock);
    LoadHistory();
    EXPECT_FALSE(FileExists(roaming + "plomak-12345678.tmp"));
    EXPECT_EQ(e2e::ReadFileBytes(Roaming(1)).empty(), false);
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
