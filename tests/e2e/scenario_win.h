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

// Starts the program on the folder in currentDirectory, with whatever it launches recording to
// record; returns the dialog once its term box is there, in the foreground.
inline HWND StartWithRecord(Program& program, const std::string& folder, const std::string& currentDirectory,
                            const std::string& record) {
    EXPECT_TRUE(program.Start("\"" + folder + "\"", currentDirectory, {{"PLOMAK_LAUNCHER_RECORD", record}}));
    HWND dialog = WaitForReadyDialog(program.Pid(), kScenarioWait);
    EXPECT_NE(dialog, nullptr);
    return dialog;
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

// 200,000 empty files, made once per build folder, so that a scan lasts some seconds.
inline std::string LargeTree() {
    std::string tree = "Z:" PLOMAK_LARGE_TREE;
    std::replace(tree.begin(), tree.end(), '/', '\\');
    return tree;
}

constexpr int kLargeTreeFiles = PLOMAK_LARGE_TREE_FILES;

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
