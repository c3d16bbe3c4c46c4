// The real program at its start as assistive technology in another process meets it: where the
// focus lands (the focus events of an out-of-context hook) and which button is the default (its
// style, and the state oleacc reads), while the focus is in the term box and after it has been on
// the other button.
#include "tests/e2e/accessibility_probe_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/scenario_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace e2e;

struct FocusEvent {
    HWND window;
    LONG object;
    LONG child;
};

std::vector<FocusEvent> FocusEvents;

void CALLBACK OnFocus(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (event == EVENT_OBJECT_FOCUS) {
        FocusEvents.push_back({window, object, child});
    }
}

// EVENT_OBJECT_FOCUS of every process while it lives, from before the program starts: the
// program's process ID is known only once it runs.
class FocusHook {
public:
    FocusHook()
        : hook_(SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, OnFocus, 0, 0, WINEVENT_OUTOFCONTEXT)) {
        FocusEvents.clear();
    }
    ~FocusHook() {
        if (hook_) {
            UnhookWinEvent(hook_);
        }
    }
    FocusHook(const FocusHook&) = delete;
    FocusHook& operator=(const FocusHook&) = delete;
    bool Hooked() const { return hook_ != nullptr; }

private:
    HWINEVENTHOOK hook_;
};

// The events on the dialog and its controls, in order, each named by where it is.
std::vector<std::string> FocusesIn(HWND dialog) {
    HWND box = GetDlgItem(dialog, IdTermBox);
    std::vector<std::string> names;
    for (const FocusEvent& event : FocusEvents) {
        if (event.window == dialog) {
            names.emplace_back("dialog");
        } else if (box && event.window == box) {
            names.emplace_back("term box");
        } else if (box && GetParent(event.window) == box) {
            names.emplace_back("its edit field");
        } else if (IsChild(dialog, event.window)) {
            names.emplace_back("control " + std::to_string(GetDlgCtrlID(event.window)));
        }
    }
    return names;
}

// Whether the system's own objects tell a default push button's state (a button of this process's
// own asked): Windows' do, from the button's style; Wine's tell only focus, availability and
// visibility.
bool SystemTellsDefaultButtons() {
    HWND owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
    HWND button = CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 0, 80, 20, owner,
                                  nullptr, nullptr, nullptr);
    const bool told = (AccessibleFactsOf(button).state & STATE_SYSTEM_DEFAULT) != 0;
    DestroyWindow(owner);
    return told;
}

HWND FocusOf(HWND dialog) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    return info.hwndFocus;
}

bool ShowsAsDefault(HWND button) {
    return (static_cast<DWORD>(GetWindowLongA(button, GWL_STYLE)) & 0x0F) == BS_DEFPUSHBUTTON;
}

class StartFocus : public ::testing::Test {
protected:
    void TearDown() override { program.Kill(); }

    ComApartment apartment;
    TempDir temp;
    SearchPlace place = PrepareSearchPlace(temp, "tree", {"clip.avi"});
    Program program{temp.Sub("bin")};
};

// The first control to have the focus is the term box, once it exists; Search never has it first.
// Search is the default button all along the focus's way in the term box, and again once the focus
// has been on Exit and comes back.
TEST_F(StartFocus, TheFocusLandsOnceOnTheTermBoxAndSearchIsTheDefault) {
    const FocusHook hook;
    ASSERT_TRUE(hook.Hooked());
    ASSERT_TRUE(program.Start("\"" + place.tree + "\"", place.cwd));
    HWND dialog = WaitForMainDialog(program.Pid());
    ASSERT_NE(dialog, nullptr);
    HWND search = GetDlgItem(dialog, IdSearch);
    HWND exitButton = GetDlgItem(dialog, IdExit);
    // Before the term box is there, Search already shows as the default.
    EXPECT_TRUE(ShowsAsDefault(search));
    EXPECT_FALSE(ShowsAsDefault(exitButton));
    ASSERT_TRUE(WaitPumping([&] { return GetDlgItem(dialog, IdTermBox) != nullptr; }, kScenarioWait));
    HWND box = GetDlgItem(dialog, IdTermBox);
    ASSERT_TRUE(WaitPumping([&] { return FocusOf(dialog) && GetParent(FocusOf(dialog)) == box; }, kScenarioWait));
    // Events still on their way come in meanwhile.
    WaitPumping([] { return false; }, 300);

    // Nothing before the term box, and never Search; the box hands the focus on to its edit field
    // at once, and that is where it stays.
    std::vector<std::string> controls;
    std::string seen;
    for (const std::string& name : FocusesIn(dialog)) {
        seen += name + "; ";
        if (name != "dialog") {
            controls.push_back(name);
        }
    }
    SCOPED_TRACE(seen);
    const bool straightToTheEdit = controls == std::vector<std::string>{"its edit field"};
    const bool throughTheBox = controls == std::vector<std::string>{"term box", "its edit field"};
    EXPECT_TRUE(straightToTheEdit || throughTheBox);

    const bool stateTold = SystemTellsDefaultButtons();
    if (!stateTold) {
        std::printf("The system's objects tell no default state here: the buttons' styles are checked.\n");
    }
    struct Row {
        const char* where;
        WORD key;
        HWND focus;  // null: the term box
        HWND defaultButton;
    };
    const Row rows[] = {
        {"term box at the start", 0, nullptr, search},
        {"Search", VK_TAB, search, search},
        {"Exit", VK_TAB, exitButton, exitButton},
        {"term box again", VK_TAB, nullptr, search},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        if (row.key) {
            BringToFront(dialog);
            PressKey(row.key);
        }
        ASSERT_TRUE(WaitPumping(
            [&] { return row.focus ? FocusOf(dialog) == row.focus : GetParent(FocusOf(dialog)) == box; }, 2000));
        ASSERT_TRUE(WaitPumping([&] { return ShowsAsDefault(row.defaultButton); }, 2000));
        const HWND other = row.defaultButton == search ? exitButton : search;
        EXPECT_FALSE(ShowsAsDefault(other));
        if (stateTold) {
            EXPECT_TRUE(AccessibleFactsOf(row.defaultButton).state & STATE_SYSTEM_DEFAULT);
            EXPECT_FALSE(AccessibleFactsOf(other).state & STATE_SYSTEM_DEFAULT);
        }
    }
    PressKey(VK_ESCAPE);
    EXPECT_EQ(ExitCodeOf(program), 0u);
}

}  // namespace
