// The real program walks the tree while the dialog waits for the user: a click after the walk
// lists again only what changed and still gives the tree as it is at the click; a click while it
// runs goes on with it in the scanning state; ending the dialog during it ends the program.
#include "scan/folder_walk_win.h"
#include "scan/scan_win.h"
#include "tests/e2e/scenario_win.h"
#include "tests/e2e/walk_at_click_win.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "tests/scan/test_files_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace {

using namespace e2e;

class IdleWalk : public ::testing::Test {
protected:
    void SetUp() override {
        // The walks here are first runs': a walk kept by an earlier case would be read instead.
        ForgetKeptWalks();
        cwd = temp.Sub("cwd", true);
        playlisttest::PlaceLauncher(cwd);
        record = temp.Sub("record");
    }

    HWND Start(const std::string& folder) { return StartWithRecord(program, folder, cwd, record); }

    TempDir temp;
    Program program{temp.Sub("bin")};
    std::string cwd;
    std::string record;
};

// Clicks Search and waits for the player: the count and the playlist are those of a walk of the
// tree at the click, and the playlist names each of the files.
void ExpectTheTreeAtTheClick(HWND dialog, const std::string& root, const std::string& record,
                             std::initializer_list<const char*> files) {
    ClickControl(dialog, IdSearch);
    ASSERT_TRUE(playlisttest::WaitForFile(record + ".done", kScenarioWait));
    const WalkNow expected = WalkAtTheClick(root, "CLIP 1");
    EXPECT_EQ(Control(dialog, IdCountLabel).text, expected.count);
    EXPECT_EQ(ReadFileBytes(record + ".m3u8"), expected.playlist);
    for (const char* file : files) {
        EXPECT_NE(expected.playlist.find(file), std::string::npos) << file;
    }
}

TEST_F(IdleWalk, ChangesMadeAfterTheWalkAreInTheResult) {
    const std::string tree = temp.Sub("tree", true);
    for (int folder = 0; folder < 8; ++folder) {
        for (int sub = 0; sub < 5; ++sub) {
            for (int file = 0; file < 25; ++file) {
                const std::string path = tree + "\\f" + std::to_string(folder) + "\\sub" + std::to_string(sub) +
                                         "\\clip " + std::to_string(file) + (file % 5 ? ".mp4" : ".txt");
                ASSERT_TRUE(WriteFileBytes(path, "x"));
            }
        }
    }
    // Folders changed just before they were listed are listed again at the click whatever their
    // time says: the tree stands for a while first, so that the click lists only what changes.
    Sleep(2100);
    HWND dialog = Start(tree);
    TypeText("CLIP 1");
    // 1,000 files: walked long before this.
    Sleep(1500);
    const std::string root = tree + "\\";
    ASSERT_TRUE(WriteFileBytes(root + "f3\\sub2\\clip 1 new.mp4", "x"));
    ASSERT_TRUE(MoveFileA((root + "f1\\sub1\\clip 13.mp4").c_str(), (root + "f1\\sub1\\renamed.mp4").c_str()));
    ASSERT_TRUE(MoveFileA((root + "f1\\sub1\\clip 4.mp4").c_str(), (root + "f1\\sub1\\clip 1 renamed.mp4").c_str()));
    ASSERT_TRUE(DeleteFileA((root + "f2\\sub0\\clip 11.mp4").c_str()));
    ASSERT_TRUE(WriteFileBytes(root + "f4\\new sub\\clip 1a.mp4", "x"));
    ASSERT_TRUE(WriteFileBytes(root + "f4\\new sub\\deeper\\clip 1b.mp4", "x"));
    RemoveTree(root + "f5\\sub3");
    ASSERT_TRUE(MoveFileA((root + "f6\\sub4").c_str(), (root + "f6\\a sub4").c_str()));
    ASSERT_TRUE(MoveFileA((root + "f7").c_str(), (root + "f0\\f7 moved").c_str()));
    ExpectTheTreeAtTheClick(dialog, root, record,
                            {"f3\\sub2\\clip 1 new.mp4", "f1\\sub1\\clip 1 renamed.mp4", "f4\\new sub\\deeper\\clip 1b.mp4",
                             "f6\\a sub4\\clip 1.mp4", "f0\\f7 moved\\sub0\\clip 1.mp4"});
    program.Kill();
}

// The walk waits (in the program's test build) once it has entered a given number of the tree's
// 49 folders; then files are made, renamed and deleted in every folder of the tree (those already
// listed, the one whose listing is open, those still to come) and Search is clicked: the count
// and the playlist are those of a walk at the click, wherever the walk stood.
TEST_F(IdleWalk, ClickDuringTheWalkGivesTheTreeAtTheClick) {
    for (int entered : {2, 9, 25, 48}) {
        SCOPED_TRACE("after " + std::to_string(entered) + " folders");
        const std::string tree = temp.Sub("tree at " + std::to_string(entered), true);
        const std::string root = tree + "\\";
        for (int folder = 0; folder < 8; ++folder) {
            for (int sub = 0; sub < 5; ++sub) {
                for (int file = 0; file < 25; ++file) {
                    ASSERT_TRUE(WriteFileBytes(root + "f" + std::to_string(folder) + "\\sub" + std::to_string(sub) +
                                               "\\clip " + std::to_string(file) + ".mp4", "x"));
                }
            }
        }
        testfiles::AgeFolders(root);
        const std::string mark = temp.Sub("paused") + " " + std::to_string(entered);
        Program run(temp.Sub("bin at " + std::to_string(entered)), ShortWaitProgramFolder());
        ASSERT_TRUE(run.Start("\"" + tree + "\"", cwd,
                              {{"PLOMAK_LAUNCHER_RECORD", record}, {"PLOMAK_TEST_WALK_PAUSE_FOLDERS", std::to_string(entered)},
                               {"PLOMAK_TEST_WALK_PAUSE_MARK", mark}}));
        HWND dialog = WaitForReadyDialog(run.Pid(), kScenarioWait);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(playlisttest::WaitForFile(mark, kScenarioWait));
        TypeText("CLIP 1");
        for (int folder = 0; folder < 8; ++folder) {
            const std::string f = root + "f" + std::to_string(folder) + "\\";
            ASSERT_TRUE(WriteFileBytes(f + "clip 1 new.mp4", "x"));
            ASSERT_TRUE(WriteFileBytes(f + "sub" + std::to_string(folder % 5) + "\\clip 1 made.mp4", "x"));
            ASSERT_TRUE(MoveFileA((f + "sub" + std::to_string((folder + 1) % 5) + "\\clip 4.mp4").c_str(),
                                  (f + "sub" + std::to_string((folder + 1) % 5) + "\\clip 1 renamed.mp4").c_str()));
            ASSERT_TRUE(DeleteFileA((f + "sub" + std::to_string((folder + 2) % 5) + "\\clip 11.mp4").c_str()));
        }
        ASSERT_TRUE(WriteFileBytes(root + "clip 1 top.mp4", "x"));
        DeleteFileA((record + ".done").c_str());
        ExpectTheTreeAtTheClick(dialog, root, record, {"clip 1 top.mp4"});
        run.Kill();
    }
}

// Changes that leave the folders' last-write times as they were, made once the walk has ended
// (the program's test build says when): times put back after an add, a delete and a rename, as
// tar, rsync -a, cp -a and unzip tools leave them; two sibling folders of one time swapped; a
// folder replaced by another of its name and time; a link retargeted. The count and the playlist
// are those of a walk at the click.
TEST_F(IdleWalk, ChangesThatKeepTheFolderTimesAreInTheResult) {
    const std::string tree = temp.Sub("kept times", true);
    const std::string root = tree + "\\";
    for (const char* folder : {"f0\\s0", "f0\\s1", "f1\\s0", "f2\\s0", "f2\\s1", "f3\\s0", "elsewhere"}) {
        for (int file = 0; file < 12; ++file) {
            std::string name = std::string(folder) + " clip " + std::to_string(file) + ".mp4";
            std::replace(name.begin(), name.end(), '\\', ' ');
            ASSERT_TRUE(WriteFileBytes(root + folder + "\\" + name, "x"));
        }
    }
    ASSERT_TRUE(WriteFileBytes(root + "f2\\s1\\one more clip 1.mp4", "x"));
    testfiles::MakeUnixLink(root + "f1\\to f0", "../f0");
    testfiles::AgeFolders(root);
    const std::string mark = temp.Sub("walked");
    Program run(temp.Sub("bin kept times"), ShortWaitProgramFolder());
    ASSERT_TRUE(run.Start("\"" + tree + "\"", cwd,
                          {{"PLOMAK_LAUNCHER_RECORD", record}, {"PLOMAK_TEST_WALK_PAUSE_FOLDERS", "100000"},
                           {"PLOMAK_TEST_WALK_PAUSE_MARK", mark}}));
    HWND dialog = WaitForReadyDialog(run.Pid(), kScenarioWait);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(playlisttest::WaitForFile(mark, kScenarioWait));
    TypeText("CLIP 1");
    using testfiles::WithTimesPutBack;
    WithTimesPutBack(root, {"f0\\s0"}, [&] { ASSERT_TRUE(WriteFileBytes(root + "f0\\s0\\clip 1 new.mp4", "x")); });
    WithTimesPutBack(root, {"f0\\s1"}, [&] { ASSERT_TRUE(DeleteFileA((root + "f0\\s1\\f0 s1 clip 1.mp4").c_str())); });
    WithTimesPutBack(root, {"f1\\s0"}, [&] {
        ASSERT_TRUE(MoveFileA((root + "f1\\s0\\f1 s0 clip 2.mp4").c_str(), (root + "f1\\s0\\clip 1 two.mp4").c_str()));
    });
    WithTimesPutBack(root, {"f2"}, [&] {
        ASSERT_TRUE(MoveFileA((root + "f2\\s0").c_str(), (root + "f2\\swap").c_str()));
        ASSERT_TRUE(MoveFileA((root + "f2\\s1").c_str(), (root + "f2\\s0").c_str()));
        ASSERT_TRUE(MoveFileA((root + "f2\\swap").c_str(), (root + "f2\\s1").c_str()));
    });
    const FILETIME replacedTime = testfiles::LastWriteOf(root + "f3\\s0");
    ASSERT_TRUE(WriteFileBytes(root + "other\\clip 1 other.mp4", "x"));
    testfiles::SetLastWrite(root + "other", replacedTime);
    WithTimesPutBack(root, {"", "f3"}, [&] {
        RemoveTree(root + "f3\\s0");
        ASSERT_TRUE(MoveFileA((root + "other").c_str(), (root + "f3\\s0").c_str()));
    });
    WithTimesPutBack(root, {"f1"}, [&] {
        testfiles::RemoveUnixLink(root + "f1\\to f0");
        testfiles::MakeUnixLink(root + "f1\\to f0", "../elsewhere");
    });
    ExpectTheTreeAtTheClick(dialog, root, record,
                            {"f0\\s0\\clip 1 new.mp4", "f1\\s0\\clip 1 two.mp4", "f2\\s0\\one more clip 1.mp4",
                             "f3\\s0\\clip 1 other.mp4", "f1\\to f0\\elsewhere clip 1.mp4"});
    run.Kill();
}

// The term is typed at once and Search clicked: the walk of 200,000 files is still running, the
// scanning state shows, with the files found so far in the found label, and the count is whole.
TEST_F(IdleWalk, ClickWhileTheWalkRunsGoesOnWithIt) {
    HWND dialog = Start(LargeTree());
    TypeText("no such name");
    ClickControl(dialog, IdSearch);
    std::vector<std::string> progress;
    bool countEmptyWhileScanning = true;
    bool scanning = false;
    ASSERT_TRUE(WaitUntil([&] {
        const std::string count = Control(dialog, IdCountLabel).text;
        if (Control(dialog, IdSearch).text == "&Cancel") {
            scanning = true;
            countEmptyWhileScanning = countEmptyWhileScanning && count.empty();
            const std::string found = Control(dialog, IdFoundLabel).text;
            if (!found.empty() && (progress.empty() || progress.back() != found)) {
                progress.push_back(found);
            }
        }
        return !count.empty();
    }, 60000, 5));
    EXPECT_TRUE(scanning);
    EXPECT_TRUE(countEmptyWhileScanning);
    EXPECT_EQ(Control(dialog, IdCountLabel).text, "0 / " + std::to_string(kLargeTreeFiles));
    EXPECT_EQ(Control(dialog, IdFoundLabel).text, "Files found:");
    ASSERT_FALSE(progress.empty()) << "no progress shown";
    int last = 0;
    for (const std::string& shown : progress) {
        SCOPED_TRACE(shown);
        ASSERT_GT(shown.size(), 6u);
        ASSERT_EQ(shown.substr(shown.size() - 6), " files");
        const int files = std::stoi(shown);
        EXPECT_EQ(files % 200, 0);
        EXPECT_GT(files, last);
        EXPECT_LT(files, kLargeTreeFiles);
        last = files;
    }
    EXPECT_EQ(ExitCodeOf(program), 0u);
}

// Ending the dialog while the walk runs in its idle time: the program ends as at any other time,
// with nothing shown, written or started.
TEST_F(IdleWalk, EndingTheDialogDuringTheIdleWalkEndsTheProgram) {
    std::string tree = "Z:" PLOMAK_MILLION_TREE;
    std::replace(tree.begin(), tree.end(), '/', '\\');
    const struct {
        const char* name;
        std::function<void(HWND)> end;
    } rows[] = {
        {"Exit", [](HWND dialog) { ClickControl(dialog, IdExit); }},
        {"Escape", [](HWND dialog) { BringToFront(dialog); PressKey(VK_ESCAPE); }},
        {"close box", [](HWND dialog) { PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Program run(temp.Sub(std::string("bin ") + row.name));
        HWND dialog = StartWithRecord(run, tree, cwd, record);
        ASSERT_NE(dialog, nullptr);
        TypeText("clip");
        // A million files take many seconds to walk: this is well inside the walk.
        Sleep(300);
        row.end(dialog);
        DWORD code = 99;
        EXPECT_TRUE(run.WaitExit(kScenarioWait, &code));
        EXPECT_EQ(code, 0u);
        EXPECT_FALSE(PathExists(run.Folder() + "\\temp.m3u8"));
        EXPECT_FALSE(PathExists(record + ".tail")) << "a player was started";
    }
}

}  // namespace
