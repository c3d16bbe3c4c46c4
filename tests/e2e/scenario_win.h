#pragma once
// What the scenarios that search with the test launcher share: starting the program on a folder
// with the launcher's record set, its end, and the tree for acting during a scan.
#include "tests/e2e/driver_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace e2e {

constexpr DWORD kScenarioWait = 15000;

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

// 200,000 empty files, made once per build folder, so that a scan lasts some seconds.
inline std::string LargeTree() {
    std::string tree = "Z:" PLOMAK_LARGE_TREE;
    std::replace(tree.begin(), tree.end(), '/', '\\');
    return tree;
}

constexpr int kLargeTreeFiles = PLOMAK_LARGE_TREE_FILES;

}  // namespace e2e
