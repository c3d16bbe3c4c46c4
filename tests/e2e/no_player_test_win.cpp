// A search on a machine with no player: no vlcrun.exe in the current directory and no program
// registered for ".m3u8". The user is told so in a box owned by the dialog; the term is remembered
// all the same, and the playlist is gone once the box is closed. Changes the prefix's registry,
// so it runs under the association's lock too.
#include "playlist/no_player.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/scenario_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {
namespace {

// ShellExecute reads associations from HKEY_CLASSES_ROOT only (not HKCU\Software\Classes): the
// extension's key is taken away for the test and its default value put back afterwards.
class NoAssociation {
public:
    NoAssociation() {
        char value[512] = {};
        LONG size = sizeof value;
        if (RegQueryValueA(HKEY_CLASSES_ROOT, ".m3u8", value, &size) == ERROR_SUCCESS) {
            previous_ = value;
        }
        RegDeleteTreeA(HKEY_CLASSES_ROOT, ".m3u8");
    }
    ~NoAssociation() {
        if (previous_) {
            RegSetValueA(HKEY_CLASSES_ROOT, ".m3u8", REG_SZ, previous_->c_str(), static_cast<DWORD>(previous_->size()));
        }
    }

private:
    std::optional<std::string> previous_;
};

struct OwnedSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK FindOwned(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<OwnedSearch*>(lParam);
    if (GetWindow(window, GW_OWNER) == search->owner && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible top-level window owned by the dialog.
HWND OwnedWindow(HWND owner) {
    OwnedSearch search{owner, nullptr};
    EnumWindows(FindOwned, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST(NoPlayerE2ETest, TheUserIsToldTheTermIsRememberedAndThePlaylistGoes) {
    NoAssociation none;
    TempDir temp;
    Program program(temp.Sub("program"));
    const std::string tree = temp.Sub("tree", true);
    ASSERT_TRUE(WriteFileBytes(tree + "\\beach day.mp4", "x"));
    ASSERT_TRUE(WriteFileBytes(tree + "\\other.mp4", "x"));
    const std::string cwd = temp.Sub("cwd", true);
    const std::string playlist = program.Folder() + "\\temp.m3u8";

    ASSERT_TRUE(program.Start("\"" + tree + "\"", cwd));
    HWND dialog = WaitForReadyDialog(program.Pid());
    ASSERT_NE(dialog, nullptr);
    TypeText("beach");
    ClickControl(dialog, IdSearch);
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = OwnedWindow(dialog)) != nullptr; }, kScenarioWait));
    EXPECT_EQ(ClassOf(box), "#32770");
    EXPECT_EQ(WindowText(box), WindowText(dialog));
    EXPECT_EQ(MessageBoxText(box), kNoPlayerText);
    EXPECT_EQ(Control(dialog, IdCountLabel).text, "1 / 2");
    // While the box is open the playlist is there and the dialog shows behind it.
    EXPECT_TRUE(PathExists(playlist));
    EXPECT_TRUE(IsWindowVisible(dialog));
    DismissMessageBox(box);
    EXPECT_EQ(ExitCodeOf(program), 0u);
    EXPECT_FALSE(PathExists(playlist));

    // The next run on the folder offers the term.
    ASSERT_TRUE(program.Start("\"" + tree + "\"", cwd));
    dialog = WaitForReadyDialog(program.Pid());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(OfferedTerms(dialog), std::vector<std::string>{"beach"});
    program.Kill();
}

}  // namespace
}  // namespace e2e
