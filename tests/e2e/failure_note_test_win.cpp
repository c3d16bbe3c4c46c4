// What the real program tells a developer's debug viewer when it goes on past a failure, read from
// Wine's debug output (the run's standard error, which wine-run names in PLOMAK_STDERR): a history
// lock and history files that another program holds, while the term is still remembered in a file
// of its own and nothing is said that did not happen.
#include "base/handle_win.h"
#include "history/history_files_win.h"
#include "history/history_win.h"
#include "tests/e2e/debug_output_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/scenario_win.h"
#include "tests/history/history_files_win.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

using namespace e2e;

// A file opened by the test and held until the end: share gives what others may do meanwhile.
UniqueFile Hold(const std::string& path, DWORD share) {
    return UniqueFile(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
}

class FailureNotes : public history_test::FreshRoaming {
protected:
    void SetUp() override {
        if (!DebugOutput().Available()) {
            GTEST_SKIP() << "run by wine-run with its output in files, where the debug output can be read";
        }
        FreshRoaming::SetUp();
        playlisttest::PlaceLauncher(cwd);
    }
    void TearDown() override {
        program.Kill();
        FreshRoaming::TearDown();
    }

    TempDir temp;
    Program program{temp.Sub("bin")};
    std::string cwd = temp.Sub("cwd", true);
};

// The lock and the folder's own history file are held by the test for the whole run (the file
// readable, but not to be replaced), another folder's file is held with no sharing at all.
TEST_F(FailureNotes, HeldHistoryFilesAndLockAreNotedAndTheTermIsStillRemembered) {
    const DebugOutput debug;
    const std::string films = temp.Sub("Films", true);
    ASSERT_TRUE(WriteFileBytes(films + "\\beach.avi", "x"));
    const std::string root = films + "\\";
    WriteHistoryFile(roaming + "plomak.001", root + "|Old");
    WriteHistoryFile(roaming + "plomak.003", "D:\\Music\\|song");
    const std::string lockPath = roaming + "plomak.lock";
    const UniqueFile lock = Hold(lockPath, 0);
    const UniqueFile own = Hold(roaming + "plomak.001", FILE_SHARE_READ);
    const UniqueFile other = Hold(roaming + "plomak.003", 0);
    ASSERT_TRUE(lock && own && other);

    LauncherRun run(temp.Sub("record"));
    run.more = {{"WINEDEBUG", "+debugstr"}};
    HWND dialog = StartWithRecord(program, films, cwd, run);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(OfferedTerms(dialog), std::vector<std::string>{"Old"});
    TypeText("beach");
    ClickControl(dialog, IdSearch);
    // The edit waits for the lock (5 s), then goes on without it. Until the new file has been moved
    // into place its name may be the mover's empty probe, which a kill then takes away again: the
    // program is ended only once the file holds the term.
    const std::string created = roaming + "plomak.002";
    ASSERT_TRUE(WaitUntil([&] { return ReadHistoryFile(created).find("beach") != std::string::npos; }, 20000));
    program.Kill();

    const std::string output = debug.SinceMark();
    const struct {
        std::string note;
        bool shown;
    } notes[] = {
        {"the history lock's count of edits could not be read: " + lockPath + " (error 32)", true},
        {"the history lock could not be taken: " + lockPath + " (error 32)", true},
        {"a history file is held by another program and was not read: " + roaming + "plomak.003 (error 32)", true},
        {"a history file could not be replaced: " + roaming + "plomak.001 (error ", true},
        {"a new history file could not be made", false},
        {"a term could not be remembered", false},
        {"a history file could not be read:", false},
    };
    for (const auto& row : notes) {
        EXPECT_EQ(output.find(AsShown(row.note)) != std::string::npos, row.shown) << row.note << "\n" << output;
    }
    EXPECT_NE(ReadHistoryFile(created).find("beach"), std::string::npos);
}

}  // namespace
