// Several plomak processes editing one history at once, and one killed at random moments of its
// writes, on real files under Wine with the real AES256.DLL. Each process is history_worker.exe,
// which runs the program's own history library (the dialog around it would only add its pauses).
// PLOMAK_HISTORY_ROUNDS and PLOMAK_HISTORY_KILLS set how many; the suite runs a few.
#include "base/shared_state.h"
#include "base/system_win.h"
#include "history/history.h"
#include "history/history_files_win.h"
#include "history/history_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/history/history_files_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace history_test;

int FromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

std::string WorkerPath() {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    return std::string(FolderOf(self)) + "history_worker.exe";
}

// In quotes, with the backslashes before the closing quote doubled so that they stay backslashes.
std::string Quoted(const std::string& text) {
    const size_t trailing = text.size() - text.find_last_not_of('\\') - 1;
    return "\"" + text + std::string(trailing, '\\') + "\"";
}

// A history_worker.exe started with the arguments; its process handle, or null.
HANDLE StartWorker(const std::vector<std::string>& arguments) {
    std::string line = Quoted(WorkerPath());
    for (const std::string& argument : arguments) {
        line += " " + Quoted(argument);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        return nullptr;
    }
    CloseHandle(info.hThread);
    return info.hProcess;
}

// The names in the roaming folder that are the history's temporaries.
std::vector<std::string> Temporaries(const std::string& roaming) {
    std::vector<std::string> found;
    for (const std::string& name : Listing(roaming.substr(0, roaming.size() - 1))) {
        if (IsHistoryTemporaryName(name)) {
            found.push_back(name);
        }
    }
    return found;
}

// Files of other programs that share the roaming folder, with content of their own.
const char* const kOtherFiles[] = {"plo1A2B.tmp", "other.tmp", "plomak-notes.tmp", "settings.ini", "plomak.001.bak"};

class Writers : public history_test::FreshRoaming {
protected:
    void SetUp() override {
        FreshRoaming::SetUp();
        ASSERT_TRUE(FileExists(WorkerPath())) << WorkerPath();
    }

    void PlaceOtherFiles() const {
        for (const char* name : kOtherFiles) {
            ASSERT_TRUE(e2e::WriteFileBytes(roaming + name, std::string("belongs to another program: ") + name));
        }
    }
    void ExpectOtherFilesUntouched() const {
        for (const char* name : kOtherFiles) {
            SCOPED_TRACE(name);
            EXPECT_EQ(e2e::ReadFileBytes(roaming + name), std::string("belongs to another program: ") + name);
        }
    }
    // Every history file present holds a record.
    void ExpectEveryFileDecrypts() const {
        for (const int n : HistoryFileNumbers(roaming)) {
            SCOPED_TRACE(HistoryFileName(n));
            EXPECT_NE(ReadHistoryFile(roaming + HistoryFileName(n)), "");
        }
    }
};

std::set<std::string> AsSet(const std::vector<std::string>& items) { return {items.begin(), items.end()}; }

// Eight processes released at one moment: each remembers a term for a folder of its own (a new
// file each), one for a shared folder (half of them spell it another way) and forgets an old
// term of it. Before the edits were made under a lock on the files as they are, two new folders
// took one number and the shared folder kept only the last writer's term.
TEST_F(Writers, EightAtOnce) {
    constexpr int kProcesses = 8;
    const int rounds = FromEnvironment("PLOMAK_HISTORY_ROUNDS", 3);
    int filesChecked = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        e2e::RemoveTree(roaming.substr(0, roaming.size() - 1));
        PlaceOtherFiles();
        std::string oldTerms = "keep";
        for (int i = 0; i < kProcesses; ++i) {
            oldTerms += "\nold " + std::to_string(i);
        }
        WriteHistoryFile(roaming + HistoryFileName(1), "S:\\Shared\\|" + oldTerms);
        WriteHistoryFile(roaming + HistoryFileName(3), "T:\\Other\\|cat");

        const std::string tag = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(round);
        const std::string readyName = "plomak-writers-ready-" + tag;
        const std::string goName = "plomak-writers-go-" + tag;
        HANDLE ready = CreateSemaphoreA(nullptr, 0, kProcesses, readyName.c_str());
        HANDLE go = CreateEventA(nullptr, TRUE, FALSE, goName.c_str());
        std::vector<HANDLE> workers;
        for (int i = 0; i < kProcesses; ++i) {
            const std::string n = std::to_string(i);
            HANDLE worker = StartWorker({"race", readyName, goName, "W:\\Own " + n + "\\", "own " + n,
                                         i % 2 ? "s:/shared/" : "S:\\Shared\\", "shared " + n + " of round " +
                                         std::to_string(round), "OLD " + n});
            ASSERT_NE(worker, nullptr);
            workers.push_back(worker);
        }
        for (int i = 0; i < kProcesses; ++i) {
            ASSERT_EQ(WaitForSingleObject(ready, 60000), WAIT_OBJECT_0);
        }
        SetEvent(go);
        for (HANDLE worker : workers) {
            ASSERT_EQ(WaitForSingleObject(worker, 120000), WAIT_OBJECT_0);
            DWORD code = 1;
            GetExitCodeProcess(worker, &code);
            EXPECT_EQ(code, 0u);
            CloseHandle(worker);
        }
        CloseHandle(go);
        CloseHandle(ready);

        LoadHistory();
        std::set<std::string> shared = {"keep"};
        for (int i = 0; i < kProcesses; ++i) {
            const std::string n = std::to_string(i);
            SCOPED_TRACE("process " + n);
            const std::string own = "W:\\Own " + n + "\\";
            const int entry = FindHistoryEntry(own);
            ASSERT_GE(entry, 0);
            EXPECT_EQ(HistoryFolders[static_cast<size_t>(entry)], own);
            EXPECT_EQ(HistoryTerms[static_cast<size_t>(entry)], "own " + n);
            shared.insert("shared " + n + " of round " + std::to_string(round));
        }
        EXPECT_EQ(AsSet(OfferedTerms("S:\\Shared\\")), shared);
        EXPECT_EQ(OfferedTerms("T:\\Other\\"), std::vector<std::string>{"cat"});
        // One record per folder: the shared folder's terms all went into its one file.
        EXPECT_EQ(HistorySlots.size(), static_cast<size_t>(kProcesses + 2));
        EXPECT_EQ(HistoryFileNumbers(roaming).size(), static_cast<size_t>(kProcesses + 2));
        ExpectEveryFileDecrypts();
        EXPECT_TRUE(Temporaries(roaming).empty());
        ExpectOtherFilesUntouched();
        filesChecked += static_cast<int>(HistoryFileNumbers(roaming).size());
    }
    std::printf("%d processes at once, %d rounds, %d history files checked\n", kProcesses, rounds, filesChecked);
}

// Each line of the workers' log: a term stored for a folder before the kill.
std::vector<std::pair<std::string, std::string>> Stored(const std::string& log) {
    std::vector<std::pair<std::string, std::string>> stored;
    std::istringstream lines(e2e::ReadFileBytes(log));
    for (std::string line; std::getline(lines, line);) {
        const size_t bar = line.find('|');
        if (bar != std::string::npos) {
            stored.emplace_back(line.substr(0, bar), line.substr(bar + 1));
        }
    }
    return stored;
}

// Killed at random moments of its writes (TerminateProcess ends it at once, as a crash would):
// every history file still decrypts to a record, every term it had stored is there, what its
// killed writes left is cleared at the next start, and no other program's file is touched.
TEST_F(Writers, KilledDuringWrites) {
    const int kills = FromEnvironment("PLOMAK_HISTORY_KILLS", 30);
    e2e::TempDir work;
    const std::string log = work.Sub("stored.txt");
    PlaceOtherFiles();
    std::mt19937 random(20261224);
    const std::string readyName = "plomak-killed-ready-" + std::to_string(GetCurrentProcessId());
    HANDLE ready = CreateSemaphoreA(nullptr, 0, 1, readyName.c_str());
    int leftTemporaries = 0;
    long first = 0;
    for (int kill = 0; kill < kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        HANDLE worker = StartWorker({"loop", readyName, log, std::to_string(first)});
        ASSERT_NE(worker, nullptr);
        ASSERT_EQ(WaitForSingleObject(ready, 60000), WAIT_OBJECT_0);
        Sleep(std::uniform_int_distribution<DWORD>(0, 80)(random));
        TerminateProcess(worker, 9);
        WaitForSingleObject(worker, 30000);
        CloseHandle(worker);
        first += 100000;

        leftTemporaries += Temporaries(roaming).empty() ? 0 : 1;
        // The next start.
        LoadHistory();
        EXPECT_EQ(Temporaries(roaming), std::vector<std::string>{});
        ExpectEveryFileDecrypts();
        for (const auto& [folder, term] : Stored(log)) {
            const std::vector<std::string> offered = OfferedTerms(folder);
            ASSERT_NE(std::find(offered.begin(), offered.end(), term), offered.end()) << folder << " " << term;
        }
        ExpectOtherFilesUntouched();
        if (HasFailure()) {
            break;
        }
    }
    CloseHandle(ready);
    std::printf("%d kills, %d of them left a temporary file for the next start, %zu terms stored, %zu history files\n",
                kills, leftTemporaries, Stored(log).size(), HistoryFileNumbers(roaming).size());
}

}  // namespace
