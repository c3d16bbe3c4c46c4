#pragma once
// What the scenarios that search with the test launcher share: starting the program on a folder
// with the launcher's record set, its end, and the tree for acting during a scan.
#include "tests/e2e/driver_win.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

constexpr DWORD kScenarioWait = 15000;

// Where a search runs as a user runs one: a folder of the test's own holding these files (a byte
// each), a current directory with the test launcher in it, and the base of the launcher's record.
struct SearchPlace {
    std::string tree;
    std::string cwd;
    std::string record;
};

inline SearchPlace PrepareSearchPlace(const TempDir& temp, const std::string& treeName,
                                      std::initializer_list<const char*> files) {
    SearchPlace place{temp.Sub(treeName, true), temp.Sub("cwd", true), temp.Sub("record")};
    for (const char* file : files) {
        EXPECT_TRUE(WriteFileBytes(place.tree + "\\" + file, "x")) << file;
    }
    playlisttest::PlaceLauncher(place.cwd);
    return place;
}

// What one run of the program tells the test launcher and the program: where the launcher records
// (PLOMAK_LAUNCHER_RECORD), how long it waits before it records (PLOMAK_LAUNCHER_DELAY_MS) and then
// holds the playlist (PLOMAK_LAUNCHER_HOLD_MS), and the test build's wait before the playlist's
// removal (PLOMAK_TEST_REMOVAL_WAIT_MS); a wait below 0 is not set. Further variables go in more.
// waitMs is how long the dialog may take to be ready.
struct LauncherRun {
    explicit LauncherRun(std::string recordBase) : record(std::move(recordBase)) {}
    std::string record;
    int delayMs = -1;
    int holdMs = -1;
    int removalWaitMs = -1;
    std::vector<std::pair<std::string, std::string>> more;
    DWORD waitMs = kScenarioWait;
};

// Starts the program on the folder (its text given as it is, in quotes) in currentDirectory, with
// the launcher told as the run says; returns the dialog once its term box is there, in the
// foreground, or null.
inline HWND StartWithRecord(Program& program, const std::string& folder, const std::string& currentDirectory,
                            const LauncherRun& run) {
    std::vector<std::pair<std::string, std::string>> environment{{"PLOMAK_LAUNCHER_RECORD", run.record}};
    const std::pair<const char*, int> waits[] = {{"PLOMAK_LAUNCHER_DELAY_MS", run.delayMs},
                                                 {"PLOMAK_LAUNCHER_HOLD_MS", run.holdMs},
                                                 {"PLOMAK_TEST_REMOVAL_WAIT_MS", run.removalWaitMs}};
    for (const auto& [name, ms] : waits) {
        if (ms >= 0) {
            environment.emplace_back(name, std::to_string(ms));
        }
    }
    environment.insert(environment.end(), run.more.begin(), run.more.end());
    EXPECT_TRUE(program.Start("\"" + folder + "\"", currentDirectory, environment));
    HWND dialog = WaitForReadyDialog(program.Pid(), run.waitMs);
    EXPECT_NE(dialog, nullptr);
    return dialog;
}

// The same with only the record set.
inline HWND StartWithRecord(Program& program, const std::string& folder, const std::string& currentDirectory,
                            const std::string& record) {
    return StartWithRecord(program, folder, currentDirectory, LauncherRun{record});
}

// A search as soon as the term box is there: the term typed, Search clicked; then the launcher's
// record and the program's end, with exit code 0. Returns the count the dialog showed.
inline std::string SearchOnceAndEnd(Program& program, const std::string& folder, const std::string& currentDirectory,
                                    const std::string& term, const LauncherRun& run) {
    HWND dialog = StartWithRecord(program, folder, currentDirectory, run);
    if (!dialog) {
        return {};
    }
    TypeText(term);
    ClickControl(dialog, IdSearch);
    EXPECT_TRUE(playlisttest::WaitForFile(run.record + ".done", kScenarioWait));
    const std::string shown = Control(dialog, IdCountLabel).text;
    DWORD code = 99;
    EXPECT_TRUE(program.WaitExit(kScenarioWait, &code));
    EXPECT_EQ(code, 0u);
    return shown;
}

// The exit code once the program has ended (99 when it did not end in time).
inline DWORD ExitCodeOf(Program& program) {
    DWORD code = 99;
    EXPECT_TRUE(program.WaitExit(kScenarioWait, &code));
    return code;
}

// Forgets the walks that earlier runs of this test process kept (the folder "plomak" of the local
// application-data folder): the next run on a folder walks it as a first run does.
inline void ForgetKeptWalks() { RemoveTree(LocalAppData() + "plomak"); }

#ifdef PLOMAK_LARGE_TREE
// 200,000 empty files, made once per build folder, so that a scan lasts some seconds.
inline std::string LargeTree() {
    std::string tree = "Z:" PLOMAK_LARGE_TREE;
    std::replace(tree.begin(), tree.end(), '/', '\\');
    return tree;
}

constexpr int kLargeTreeFiles = PLOMAK_LARGE_TREE_FILES;
#endif

// Number of pixels in a rectangle of the dialog that the test accepts. The count font may be
// drawn smoothed, so a colour is recognised by its dominant channel rather than an exact value.
inline int CountPixels(HWND dialog, const RECT& rect, const std::function<bool(COLORREF)>& accept) {
    int count = 0;
    for (COLORREF c : Pixels(dialog, rect)) {
        count += accept(c);
    }
    return count;
}

inline bool IsRed(COLORREF c) { return GetRValue(c) >= 200 && GetGValue(c) <= 80 && GetBValue(c) <= 80; }
inline bool IsDarkGreen(COLORREF c) {
    return GetGValue(c) >= 60 && GetGValue(c) <= 140 && GetRValue(c) <= 40 && GetBValue(c) <= 40;
}

// The items of the term box's list, read from the program's own control in list order. Across
// processes Wine hands CB_GETLBTEXT's text over in UTF-16 whichever form was asked for, so the
// wide form is asked for and the text turned into ANSI here.
inline std::vector<std::string> OfferedTerms(HWND dialog) {
    HWND box = GetDlgItem(dialog, IdTermBox);
    DWORD_PTR count = 0;
    if (!box || !SendMessageTimeoutW(box, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count)) {
        return {"<no answer>"};
    }
    std::vector<std::string> items;
    for (WPARAM i = 0; i < static_cast<WPARAM>(static_cast<LONG_PTR>(count)); ++i) {
        wchar_t wide[1024] = {};
        DWORD_PTR got = 0;
        SendMessageTimeoutW(box, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wide), SMTO_ABORTIFHUNG, 2000, &got);
        char text[2048] = {};
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        items.emplace_back(text);
    }
    return items;
}

// The text of the term box's edit field.
inline std::string TermText(HWND dialog) { return WindowText(GetWindow(GetDlgItem(dialog, IdTermBox), GW_CHILD)); }

inline bool ListDropped(HWND dialog) {
    DWORD_PTR dropped = 0;
    SendMessageTimeoutA(GetDlgItem(dialog, IdTermBox), CB_GETDROPPEDSTATE, 0, 0, SMTO_ABORTIFHUNG, 2000, &dropped);
    return dropped != 0;
}

}  // namespace e2e
