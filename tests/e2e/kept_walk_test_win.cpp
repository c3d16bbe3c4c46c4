// The real program keeps its walk between runs: a second run on a tree changed in any way since
// the first gives, at a click as soon as the term box is there, the count and the playlist of a
// walk at the click; a kept walk still the tree as it was is not written again; a kill during the
// write leaves the old file or a new one that loads; two copies on one folder leave one whole
// walk; eight folders are kept, the oldest go first; a place where nothing can be kept changes
// nothing the user sees.
#include "base/file_win.h"
#include "scan/kept_walk_win.h"
#include "scan/folder_walk_win.h"
#include "scan/scan_win.h"
#include "tests/e2e/scenario_win.h"
#include "tests/e2e/walk_at_click_win.h"
#include "tests/playlist/playlist_test_support_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace e2e;

std::string KeptFolder() { return LocalAppData() + "plomak\\"; }

std::vector<std::string> KeptFiles() {
    std::vector<std::string> names;
    ForEachFileName(KeptFolder(), "*", [&](const std::string& name, const WIN32_FIND_DATAW&) {
        if (IsKeptWalkFileName(name)) {
            names.push_back(name);
        }
    });
    std::sort(names.begin(), names.end());
    return names;
}

// The file index of the folder's kept walk: another once the file has been replaced. 0: none.
uint64_t KeptFileIndex(const std::string& root) {
    HANDLE file = CreateFileA((KeptFolder() + KeptWalkFileName(root)).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

// How many files the folder's kept walk holds when it reads whole; -1 when it is ignored.
long long KeptEntries(const std::string& root) {
    KeptWalkFile file(KeptFolder(), root);
    while (file.Advance() == KeptWalkFile::Progress::Reading) {
    }
    return file.State() == KeptWalkFile::Progress::Read ? static_cast<long long>(file.Entries().size()) : -1;
}

void MakeChangeTree(const std::string& root) {
    for (const char* file : {"top.mp4", "a\\one.mp4", "a\\b\\two.mp4", "a\\b\\c\\three.mp4", "a\\b\\c\\four.mp4",
                             "a\\later.mp4", "d\\five.mp4", "d\\e\\six.mp4", "g\\seven.mp4", "z.mp4", "empty\\"}) {
        const std::string path = root + file;
        if (path.back() == '\\') {
            MakeFolders(path.substr(0, path.size() - 1));
        } else {
            ASSERT_TRUE(WriteFileBytes(path, "x"));
        }
    }
}

// The test build of the program, whose wait before the playlist's removal is short, with the
// cipher library beside it, as the release has it.
struct ShortWaitProgram : Program {
    explicit ShortWaitProgram(const std::string& folder) : Program(folder, ShortWaitProgramFolder()) {
        EXPECT_TRUE(PlaceCipherBeside());
    }
};

class KeptWalk : public ::testing::Test {
protected:
    void SetUp() override {
        cwd = temp.Sub("cwd", true);
        playlisttest::PlaceLauncher(cwd);
        ForgetKeptWalks();
    }

    // A run that walks the folder to its end in the dialog's idle time, and ends with Exit.
    void WalkAndExit(const std::string& root, DWORD walkMs = 1000) {
        ShortWaitProgram run(temp.Sub("bin"));
        ASSERT_TRUE(run.Start("\"" + root + "\"", cwd, {{"PLOMAK_TEST_REMOVAL_WAIT_MS", "200"}}));
        HWND dialog = WaitForReadyDialog(run.Pid(), kScenarioWait);
        ASSERT_NE(dialog, nullptr);
        Sleep(walkMs);
        ClickControl(dialog, IdExit);
        DWORD code = 99;
        EXPECT_TRUE(run.WaitExit(kScenarioWait, &code));
        EXPECT_EQ(code, 0u);
    }

    // A run that searches at once, as soon as the term box is there; the playlist the launcher
    // got is at record + ".m3u8".
    void SearchAtOnce(const std::string& root, const std::string& term, const std::string& record) {
        ShortWaitProgram run(temp.Sub("bin"));
        LauncherRun launcher(record);
        launcher.removalWaitMs = 200;
        shownCount = SearchOnceAndEnd(run, root, cwd, term, launcher);
    }

    TempDir temp;
    std::string cwd;
    std::string shownCount;
};

TEST_F(KeptWalk, ASecondRunOnATreeChangedBetweenRunsGivesTheTreeAtTheClick) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
    } rows[] = {
        {"nothing", [](const std::string&) {}},
        {"a file made deep down", [](const std::string& r) { WriteFileBytes(r + "a\\b\\c\\new.mp4", "x"); }},
        {"a file renamed", [](const std::string& r) { MoveFileA((r + "d\\five.mp4").c_str(), (r + "d\\5.mp4").c_str()); }},
        {"a file deleted", [](const std::string& r) { DeleteFileA((r + "a\\b\\two.mp4").c_str()); }},
        {"a new folder with files", [](const std::string& r) {
             WriteFileBytes(r + "a\\b\\new\\x.mp4", "x");
             WriteFileBytes(r + "a\\b\\new\\y\\z.mp4", "x");
         }},
        {"a folder removed", [](const std::string& r) { RemoveTree(r + "a\\b\\c"); }},
        {"a folder renamed", [](const std::string& r) { MoveFileA((r + "d").c_str(), (r + "dd").c_str()); }},
        {"a file in the root and one in an empty folder", [](const std::string& r) {
             WriteFileBytes(r + "first.mp4", "x");
             WriteFileBytes(r + "empty\\now.mp4", "x");
         }},
        {"a folder moved into another", [](const std::string& r) {
             MoveFileA((r + "g").c_str(), (r + "a\\b\\g moved").c_str());
         }},
    };
    std::vector<std::string> roots;
    for (size_t i = 0; i < std::size(rows); ++i) {
        roots.push_back(temp.Sub("tree " + std::to_string(i), true) + "\\");
        MakeChangeTree(roots.back());
    }
    // Folders changed just before their listing are listed again at every click: the trees stand
    // for a while first, so that an unchanged tree is the kept walk as it was.
    Sleep(2100);
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        const std::string& root = roots[i];
        WalkAndExit(root);
        ASSERT_GT(KeptEntries(root), 0) << "no walk kept";
        const uint64_t firstFile = KeptFileIndex(root);
        rows[i].change(root);
        const std::string record = temp.Sub("record " + std::to_string(i));
        SearchAtOnce(root, "e", record);
        const WalkNow expected = WalkAtTheClick(root, "e");
        EXPECT_EQ(shownCount, expected.count);
        EXPECT_EQ(ReadFileBytes(record + ".m3u8"), expected.playlist);
        // The walk as the second run left it is kept: written again only when the tree changed.
        EXPECT_EQ(KeptEntries(root), static_cast<long long>(ScanList.size()));
        if (i == 0) {
            EXPECT_EQ(KeptFileIndex(root), firstFile) << "an unchanged kept walk was written again";
        } else {
            EXPECT_NE(KeptFileIndex(root), firstFile) << "a changed walk was not kept";
        }
    }
}

TEST_F(KeptWalk, AKillDuringTheWriteLeavesTheOldFileOrANewOneThatLoads) {
    const std::string root = LargeTree() + "\\";
    WalkAndExit(root, 6000);
    const long long whole = KeptEntries(root);
    ASSERT_EQ(whole, kLargeTreeFiles);
    const std::string path = KeptFolder() + KeptWalkFileName(root);
    std::string old = ReadFileBytes(path);
    // A damaged old file is never read, so every run walks anew and writes at its end.
    old[old.size() / 2] = static_cast<char>(old[old.size() / 2] ^ 1);
    int killedBefore = 0;
    int killedAfter = 0;
    for (DWORD delayMs : {0u, 10u, 30u, 60u, 100u, 150u, 250u, 400u, 2000u}) {
        SCOPED_TRACE("killed " + std::to_string(delayMs) + " ms after the window went");
        ASSERT_TRUE(WriteFileBytes(path, old));
        ShortWaitProgram run(temp.Sub("bin kill"));
        ASSERT_TRUE(run.Start("\"" + root + "\"", cwd));
        HWND dialog = WaitForReadyDialog(run.Pid(), kScenarioWait);
        ASSERT_NE(dialog, nullptr);
        TypeText("no such name");
        ClickControl(dialog, IdSearch);
        // No match: the dialog ends once the count has shown, and the walk is kept after it.
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 60000, 1));
        Sleep(delayMs);
        run.Kill();
        const std::string now = ReadFileBytes(path);
        if (now == old) {
            ++killedBefore;
            EXPECT_EQ(KeptEntries(root), -1);
        } else {
            ++killedAfter;
            EXPECT_EQ(KeptEntries(root), whole);
        }
    }
    EXPECT_GT(killedAfter, 0) << "no write ended before the kill";
    std::cout << "killed before the new file was in place: " << killedBefore << ", after: " << killedAfter << "\n";
}

TEST_F(KeptWalk, TwoCopiesOnOneFolderLeaveOneWholeWalk) {
    const std::string root = temp.Sub("shared tree", true) + "\\";
    MakeChangeTree(root);
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(WriteFileBytes(root + "many\\clip " + std::to_string(i) + ".mp4", "x"));
    }
    Sleep(2100);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ShortWaitProgram one(temp.Sub("bin one"));
        ShortWaitProgram two(temp.Sub("bin two"));
        ASSERT_TRUE(one.Start("\"" + root + "\"", cwd));
        ASSERT_TRUE(two.Start("\"" + root + "\"", cwd));
        HWND first = WaitForReadyDialog(one.Pid(), kScenarioWait);
        HWND second = WaitForReadyDialog(two.Pid(), kScenarioWait);
        ASSERT_TRUE(first && second);
        Sleep(1000);
        // Each changed the tree for the other: both write.
        ASSERT_TRUE(WriteFileBytes(root + "many\\round " + std::to_string(round) + ".mp4", "x"));
        // A term that matches nothing: each run ends after its count, and keeps its walk then.
        for (HWND dialog : {first, second}) {
            SendMessageA(GetWindow(GetDlgItem(dialog, IdTermBox), GW_CHILD), WM_SETTEXT, 0,
                         reinterpret_cast<LPARAM>("no such name"));
        }
        PostMessageA(first, WM_COMMAND, IdSearch, 0);
        PostMessageA(second, WM_COMMAND, IdSearch, 0);
        DWORD code = 99;
        EXPECT_TRUE(one.WaitExit(kScenarioWait, &code));
        EXPECT_EQ(code, 0u);
        EXPECT_TRUE(two.WaitExit(kScenarioWait, &code));
        EXPECT_EQ(code, 0u);
        WalkAtTheClick(root, "");
        EXPECT_EQ(KeptEntries(root), static_cast<long long>(ScanList.size()));
        EXPECT_EQ(KeptFiles(), std::vector<std::string>{KeptWalkFileName(root)});
    }
}

TEST_F(KeptWalk, TheEightFoldersSearchedLastAreKept) {
    std::vector<std::string> roots;
    for (int i = 0; i < 10; ++i) {
        roots.push_back(temp.Sub("folder " + std::to_string(i), true) + "\\");
        MakeChangeTree(roots.back());
    }
    for (const std::string& root : roots) {
        WalkAndExit(root, 500);
    }
    std::vector<std::string> expected;
    for (size_t i = 2; i < roots.size(); ++i) {
        expected.push_back(KeptWalkFileName(roots[i]));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(KeptFiles(), expected);
}

TEST_F(KeptWalk, WhereNothingCanBeKeptTheSearchIsAsWithoutIt) {
    const std::string root = temp.Sub("tree", true) + "\\";
    MakeChangeTree(root);
    // A file where the program's folder would be.
    ASSERT_TRUE(WriteFileBytes(KeptFolder().substr(0, KeptFolder().size() - 1), "not a folder"));
    for (int run = 0; run < 2; ++run) {
        const std::string record = temp.Sub("record " + std::to_string(run));
        SearchAtOnce(root, "o", record);
        const WalkNow expected = WalkAtTheClick(root, "o");
        EXPECT_EQ(shownCount, expected.count);
        EXPECT_EQ(ReadFileBytes(record + ".m3u8"), expected.playlist);
    }
    EXPECT_EQ(ReadFileBytes(KeptFolder().substr(0, KeptFolder().size() - 1)), "not a folder");
    DeleteFileA(KeptFolder().substr(0, KeptFolder().size() - 1).c_str());
}

// The match made ahead in idle time is the text's at the click: a text changed just before the
// click, or changed and changed back, or a tree changed after it was made, gives what a match at
// the click gives.
TEST_F(KeptWalk, TheMatchMadeAheadIsOfTheTextAndTreeAtTheClick) {
    const std::string root = temp.Sub("ahead tree", true) + "\\";
    for (const char* file : {"clip1.mp4", "clip2.mp4", "clip12.mp4", "sub\\clip13.mp4", "other.mp4"}) {
        ASSERT_TRUE(WriteFileBytes(root + file, "x"));
    }
    Sleep(2100);
    const struct {
        const char* name;
        const char* typedFirst;
        std::function<void(const std::string&)> justBefore;  // after the match ahead had its time
        const char* term;                                     // the text at the click
    } rows[] = {
        {"the text as it was made", "clip", [](const std::string&) {}, "clip"},
        {"one more letter just before the click", "clip", [](const std::string&) { TypeText("1"); }, "clip1"},
        {"a letter typed and taken back", "clip", [](const std::string&) {
             TypeText("2");
             Sleep(300);
             PressKey(VK_BACK);
         }, "clip"},
        {"a file made after it was made", "clip1", [](const std::string& r) {
             WriteFileBytes(r + "sub\\clip14.mp4", "x");
         }, "clip1"},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        const std::string record = temp.Sub("ahead record " + std::to_string(i));
        ShortWaitProgram run(temp.Sub("bin"));
        ASSERT_TRUE(run.Start("\"" + root + "\"", cwd,
                              {{"PLOMAK_LAUNCHER_RECORD", record}, {"PLOMAK_TEST_REMOVAL_WAIT_MS", "200"}}));
        HWND dialog = WaitForReadyDialog(run.Pid(), kScenarioWait);
        ASSERT_NE(dialog, nullptr);
        TypeText(rows[i].typedFirst);
        Sleep(800);
        rows[i].justBefore(root);
        ClickControl(dialog, IdSearch);
        ASSERT_TRUE(playlisttest::WaitForFile(record + ".done", kScenarioWait));
        const WalkNow expected = WalkAtTheClick(root, rows[i].term);
        EXPECT_EQ(Control(dialog, IdCountLabel).text, expected.count);
        EXPECT_EQ(ReadFileBytes(record + ".m3u8"), expected.playlist);
        DWORD code = 99;
        EXPECT_TRUE(run.WaitExit(kScenarioWait, &code));
    }
}

// Every way the term box's text changes makes the idle time match the new text ahead (the file
// that PLOMAK_TEST_AHEAD_MARK names tells each text whose match is whole): typed, pasted, deleted,
// set by another program in the box or in its edit field, an item selected by a program or chosen
// from the list. The click then gives what a match at the click gives; for a text deleted whole
// no match is made ahead, and the click still counts every file.
TEST_F(KeptWalk, TheMatchMadeAheadFollowsEveryChangeOfTheText) {
    const std::string root = temp.Sub("change tree", true) + "\\";
    for (const char* file : {"clip1.mp4", "clip2.mp4", "clip12.mp4", "sub\\clip13.mp4", "other.mp4"}) {
        ASSERT_TRUE(WriteFileBytes(root + file, "x"));
    }
    Sleep(2100);
    const auto box = [](HWND dialog) { return GetDlgItem(dialog, IdTermBox); };
    const auto setText = [](HWND window, const char* text) {
        SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    };
    const struct {
        const char* name;
        std::function<void(HWND)> change;  // after the match for "clip" was made
        const char* term;                  // the text then; null: an item of the list, read from the box
    } rows[] = {
        {"a letter typed", [](HWND) { TypeText("1"); }, "clip1"},
        {"pasted", [](HWND) {
             ASSERT_TRUE(PutOnClipboard(L"12"));
             KeyDown(VK_CONTROL);
             PressKey('V');
             KeyUp(VK_CONTROL);
         }, "clip12"},
        {"a letter deleted", [](HWND) { PressKey(VK_BACK); }, "cli"},
        {"set in the box by another program", [&](HWND dialog) { setText(box(dialog), "clip13"); }, "clip13"},
        {"set in its edit field by another program",
         [&](HWND dialog) { setText(GetWindow(box(dialog), GW_CHILD), "other"); }, "other"},
        // The rows above remembered their terms: the list offers them.
        {"an item selected by another program", [&](HWND dialog) { SendMessageA(box(dialog), CB_SETCURSEL, 1, 0); },
         nullptr},
        {"chosen from the list with the arrow key", [](HWND) { PressKey(VK_DOWN); }, nullptr},
        {"deleted whole", [](HWND) {
             PressKeyWithShift(VK_HOME);
             PressKey(VK_DELETE);
         }, ""},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        const std::string record = temp.Sub("change record " + std::to_string(i));
        const std::string mark = temp.Sub("ahead mark " + std::to_string(i));
        ShortWaitProgram run(temp.Sub("bin"));
        ASSERT_TRUE(run.Start("\"" + root + "\"", cwd,
                              {{"PLOMAK_LAUNCHER_RECORD", record}, {"PLOMAK_TEST_REMOVAL_WAIT_MS", "200"},
                               {"PLOMAK_TEST_AHEAD_MARK", mark}}));
        HWND dialog = WaitForReadyDialog(run.Pid(), kScenarioWait);
        ASSERT_NE(dialog, nullptr);
        TypeText("clip");
        ASSERT_TRUE(WaitUntil([&] { return ReadFileBytes(mark) == "clip"; }, kScenarioWait)) << ReadFileBytes(mark);
        rows[i].change(dialog);
        std::string term = rows[i].term ? rows[i].term : "";
        if (!rows[i].term) {
            ASSERT_TRUE(WaitUntil([&] { return TermText(dialog) != "clip"; }, kScenarioWait));
            term = TermText(dialog);
        }
        if (term.empty()) {
            // Nothing is made ahead for it: the idle time has had its chance when the box shows it.
            ASSERT_TRUE(WaitUntil([&] { return TermText(dialog).empty(); }, kScenarioWait));
            Sleep(300);
            EXPECT_EQ(ReadFileBytes(mark), "clip");
        } else {
            EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(mark) == term; }, kScenarioWait))
                << "made ahead: " << ReadFileBytes(mark) << ", the text: " << term;
        }
        EXPECT_EQ(TermText(dialog), term);
        ClickControl(dialog, IdSearch);
        ASSERT_TRUE(playlisttest::WaitForFile(record + ".done", kScenarioWait));
        const WalkNow expected = WalkAtTheClick(root, term);
        EXPECT_EQ(Control(dialog, IdCountLabel).text, expected.count);
        EXPECT_EQ(ReadFileBytes(record + ".m3u8"), expected.playlist);
        DWORD code = 99;
        EXPECT_TRUE(run.WaitExit(kScenarioWait, &code));
    }
}

}  // namespace
