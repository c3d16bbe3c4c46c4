// "/backup" end to end: the real plomak.exe copies the history files of this test's own user
// folders into its current directory and closes with one message box.
#include "history/history_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/history/history_files_win.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr DWORD kWait = 15000;

class BackupScenario : public history_test::FreshRoaming {
protected:
    void SetUp() override {
        FreshRoaming::SetUp();
        ASSERT_EQ(roaming, e2e::RoamingAppData());
        // 001 to 004, of which 003 holds nothing.
        WriteHistoryFile(roaming + "plomak.001", "D:\\Films\\|cat\ndog");
        WriteHistoryFile(roaming + "plomak.002", "C:\\Music\\|owl");
        ASSERT_TRUE(e2e::WriteFileBytes(roaming + "plomak.003", ""));
        WriteHistoryFile(roaming + "plomak.004", "E:\\Gap\\|red");
        for (int n : {1, 2, 4}) {
            ASSERT_FALSE(e2e::ReadFileBytes(Roaming(n)).empty());
        }
    }

    // Runs "/backup" in the folder; returns the box's text after checking its title and the exit.
    std::string RunBackup(const std::string& currentDirectory) {
        EXPECT_TRUE(program.Start("/backup", currentDirectory));
        HWND box = e2e::WaitForTopWindow(program.Pid(), "#32770", "plomak", kWait);
        EXPECT_NE(box, nullptr);
        if (!box) {
            return {};
        }
        const std::string text = e2e::MessageBoxText(box);
        e2e::DismissMessageBox(box);
        DWORD code = 99;
        EXPECT_TRUE(program.WaitExit(kWait, &code));
        EXPECT_EQ(code, 0u);
        return text;
    }

    e2e::TempDir temp;
    e2e::Program program{temp.Sub("bin")};
};

TEST_F(BackupScenario, CopiesTheLoadedFilesAndSaysDone) {
    const std::string here = temp.Sub("here", true);
    ASSERT_TRUE(e2e::WriteFileBytes(here + "\\plomak.002", "an earlier copy"));
    ASSERT_TRUE(e2e::WriteFileBytes(here + "\\plomak.007", "not ours"));
    EXPECT_EQ(RunBackup(here), "Backup done.");
    for (int n : {1, 2, 4}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(e2e::ReadFileBytes(here + "\\" + HistoryFileName(n)), e2e::ReadFileBytes(Roaming(n)));
    }
    EXPECT_EQ(history_test::Listing(here),
              (std::vector<std::string>{"plomak.001", "plomak.002", "plomak.004", "plomak.007"}));
    EXPECT_EQ(e2e::ReadFileBytes(here + "\\plomak.007"), "not ours");
}

// Files past a gap are history as much as any other.
TEST_F(BackupScenario, CopiesPastGaps) {
    e2e::RemoveTree(Roaming(2));
    WriteHistoryFile(Roaming(9), "F:\\Far\\|elk");
    WriteHistoryFile(Roaming(1000), "G:\\Farther\\|yak");
    const std::string here = temp.Sub("gaps", true);
    EXPECT_EQ(RunBackup(here), "Backup done.");
    for (int n : {1, 4, 9, 1000}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(e2e::ReadFileBytes(here + "\\" + HistoryFileName(n)), e2e::ReadFileBytes(Roaming(n)));
    }
    EXPECT_EQ(history_test::Listing(here),
              (std::vector<std::string>{"plomak.001", "plomak.004", "plomak.009", "plomak.1000"}));
}

// Without AES256.DLL beside the program no file can be told to hold a record: every history file
// is copied as it is, or the message says that some could not be.
TEST_F(BackupScenario, WithoutTheCipherLibraryCopiesEveryFileAsItIs) {
    e2e::Program bare(temp.Sub("bare"));
    DeleteFileA((bare.Folder() + "\\AES256.DLL").c_str());
    ASSERT_FALSE(e2e::PathExists(bare.Folder() + "\\AES256.DLL"));
    ASSERT_TRUE(e2e::WriteFileBytes(Roaming(7), "no record of ours"));
    const std::string here = temp.Sub("bare-here", true);
    ASSERT_TRUE(e2e::WriteFileBytes(here + "\\plomak.001", "an earlier copy"));
    ASSERT_TRUE(bare.Start("/backup", here));
    HWND box = e2e::WaitForTopWindow(bare.Pid(), "#32770", "plomak", kWait);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(e2e::MessageBoxText(box), "Backup done.");
    e2e::DismissMessageBox(box);
    EXPECT_TRUE(bare.WaitExit(kWait));
    for (int n : {1, 2, 3, 4, 7}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(e2e::ReadFileBytes(here + "\\" + HistoryFileName(n)), e2e::ReadFileBytes(Roaming(n)));
    }
    EXPECT_EQ(history_test::Listing(here), (std::vector<std::string>{"plomak.001", "plomak.002", "plomak.003",
                                                                     "plomak.004", "plomak.007"}));
}

TEST_F(BackupScenario, ReadOnlyCurrentDirectoryShowsTheFailure) {
    char folder[MAX_PATH] = {};
    if (GetEnvironmentVariableA("PLOMAK_READONLY_DIR", folder, MAX_PATH) == 0) {
        GTEST_SKIP() << "run through with_readonly_folder.sh";
    }
    const std::string probe = std::string(folder) + "\\probe";
    if (e2e::WriteFileBytes(probe, "x")) {
        DeleteFileA(probe.c_str());
        GTEST_SKIP() << "this machine lets the test write into " << folder;
    }
    EXPECT_EQ(RunBackup(folder), "3 of 3 history files could not be copied.");
    EXPECT_TRUE(history_test::Listing(folder).empty());
    // The history itself is untouched.
    for (int n : {1, 2, 4}) {
        EXPECT_FALSE(e2e::ReadFileBytes(Roaming(n)).empty());
    }
}

}  // namespace
