// RunSearch on the real main dialog under Wine: the scanning state, the pump cadence and Cancel.
#include "base/shared_state.h"
#include "base/system_win.h"
#include "scan/scan_win.h"
#include "tests/scan/test_files_win.h"
#include "ui/dialog_host_win.h"
#include "ui/idle_walk_win.h"
#include "ui/main_dialog_win.h"
#include "ui/scanning_state_win.h"
#include "ui/search_flow_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testfiles;

constexpr UINT kStart = WM_APP;      // runs the search
constexpr UINT kTick = WM_APP + 1;   // notes the dialog's state and posts itself again
constexpr UINT kCancelSoon = WM_APP + 2;
constexpr UINT_PTR kWalkTimer = 1;    // looks whether the idle walk has reached its end

struct Snapshot {
    int scanCount;
    std::string caption;
    bool termBoxEnabled;
    bool exitEnabled;
    bool closeGreyed;
    TRACKMOUSEEVENT tracking;  // as TME_QUERY gives it
};

// What a test asks for and what the handler saw; the handler is a plain function.
struct Run {
    int cancelAtOrAfter = -1;  // the tick that sees this many files posts a Cancel click
    bool cancelBeforeFirstFile = false;
    bool closedBeforeStart = false;  // the dialog ends in RunSearch's first pump
    bool mouseOnSearch = false;  // the cursor rests on Search, tracked as the themed button tracks it
    std::string walkedMark;      // the search comes once the idle walk has ended and made this file
    bool cancelled = false;
    int countAtCancel = -1;
    std::vector<Snapshot> ticks;
    Snapshot after{};
} TheRun;

Snapshot Take(HWND dialog) {
    char caption[64] = {};
    GetDlgItemTextA(dialog, IdSearch, caption, sizeof caption);
    const UINT close = GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND);
    TRACKMOUSEEVENT tracking{sizeof tracking, TME_QUERY, nullptr, 0};
    TrackMouseEvent(&tracking);
    return {ScanCount(), caption, IsWindowEnabled(GetDlgItem(dialog, IdTermBox)) != FALSE,
            IsWindowEnabled(GetDlgItem(dialog, IdExit)) != FALSE, close != 0xFFFFFFFF && (close & MF_GRAYED) != 0,
            tracking};
}

// The cursor on the middle of Search, and Search tracked for hover and leave with a 1 ms hover
// time, as Wine's themed button asks when the mouse comes onto it.
void RestMouseOnSearch(HWND dialog) {
    HWND search = GetDlgItem(dialog, IdSearch);
    // Tracking needs the cursor on the button itself, not on a window of another test above it.
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RECT rect;
    GetWindowRect(search, &rect);
    SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    TRACKMOUSEEVENT tracking{sizeof tracking, TME_HOVER | TME_LEAVE, search, 1};
    TrackMouseEvent(&tracking);
}

void PostSearchClick(HWND dialog) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IdSearch, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IdSearch)));
}

INT_PTR TestHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        PostMessageA(dialog, kStart, 0, 0);
        return 0;
    case kStart:
        if (TheRun.mouseOnSearch) {
            RestMouseOnSearch(dialog);
        }
        if (!TheRun.walkedMark.empty()) {
            StartIdleWalk();
            SetTimer(dialog, kWalkTimer, 10, nullptr);
            return 1;
        }
        if (TheRun.closedBeforeStart) {
            PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        } else {
            PostMessageA(dialog, TheRun.cancelBeforeFirstFile ? kCancelSoon : kTick, 0, 0);
        }
        RunSearch(dialog);
        TheRun.after = Take(dialog);
        EndMainDialog();
        return 1;
    case WM_TIMER:
        if (wParam != kWalkTimer || GetFileAttributesA(TheRun.walkedMark.c_str()) == INVALID_FILE_ATTRIBUTES) {
            return 1;
        }
        KillTimer(dialog, kWalkTimer);
        PostMessageA(dialog, kTick, 0, 0);
        RunSearch(dialog);
        TheRun.after = Take(dialog);
        EndMainDialog();
        return 1;
    case kCancelSoon:
        // Handled in RunSearch's first pump; the click comes in the pump after the state is set.
        PostSearchClick(dialog);
        return 1;
    case kTick:
        TheRun.ticks.push_back(Take(dialog));
        if (TheRun.cancelAtOrAfter >= 0 && ScanCount() >= TheRun.cancelAtOrAfter) {
            PostSearchClick(dialog);
        } else {
            PostMessageA(dialog, kTick, 0, 0);
        }
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IdSearch && HIWORD(wParam) == BN_CLICKED) {
            TheRun.cancelled = true;
            TheRun.countAtCancel = ScanCount();
            RunSearch(dialog);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

class RunSearchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = FreshFolder("run search") + "\\";
        for (int folder = 0; folder < 5; ++folder) {
            for (int file = 0; file < 300; ++file) {
                MakeFile(root_ + "Folder " + std::to_string(folder) + "\\clip " + std::to_string(file) + ".mp4");
            }
        }
    }

    void RunDialog() {
        // The trailing slashes are tidied up when the scan starts.
        SearchRoot = root_.substr(0, root_.size() - 1) + "\\/\\";
        FullSearchRoot = FullFolderPath(SearchRoot);
        ScanList.Clear();
        ASSERT_NE(BuildMainDialog(), nullptr);
        AddControl({.kind = ControlKind::ComboBox, .id = IdTermBox, .x = 18, .y = 35, .width = 244, .height = 200});
        DrainMessages();
        RunMainDialog(TestHandler);
    }

    static std::string root_;
};
std::string RunSearchTest::root_;

TEST_F(RunSearchTest, ScanningStateLastsForTheScanAndPumpsEvery200Files) {
    TheRun = {};
    RunDialog();
    EXPECT_FALSE(TheRun.cancelled);
    EXPECT_EQ(SearchRoot, root_);
    EXPECT_EQ(ScanCount(), 1500);
    ASSERT_EQ(ScanList.size(), 1500u);
    EXPECT_EQ(ScanList[0].substr(0, 9), "Folder 0\\");
    std::vector<std::string> found;
    for (size_t i = 0; i < ScanList.size(); ++i) {
        found.emplace_back(ScanList[i]);
    }
    EXPECT_EQ(found, PlainListing(root_));

    // First RunSearch's own pump (before the state), then its pump inside the state, then one
    // message at each multiple of 200 files: 0, 200, ..., 1400.
    ASSERT_GE(TheRun.ticks.size(), 10u);
    EXPECT_EQ(TheRun.ticks[0].caption, "&Search");
    for (size_t i = 1; i < TheRun.ticks.size() && i < 10; ++i) {
        SCOPED_TRACE("tick " + std::to_string(i));
        const Snapshot& tick = TheRun.ticks[i];
        EXPECT_EQ(tick.caption, "&Cancel");
        EXPECT_FALSE(tick.termBoxEnabled);
        EXPECT_FALSE(tick.exitEnabled);
        EXPECT_TRUE(tick.closeGreyed);
        EXPECT_EQ(tick.scanCount, i < 2 ? 0 : static_cast<int>(i - 2) * 200);
    }
    EXPECT_EQ(TheRun.after.caption, "&Search");
    EXPECT_TRUE(TheRun.after.termBoxEnabled);
    EXPECT_TRUE(TheRun.after.exitEnabled);
    EXPECT_FALSE(TheRun.after.closeGreyed);
}

TEST_F(RunSearchTest, CancelClickStopsAtTheMultipleOf200WhereItIsHandled) {
    TheRun = {};
    TheRun.cancelAtOrAfter = 400;
    RunDialog();
    ASSERT_TRUE(TheRun.cancelled);
    EXPECT_EQ(TheRun.countAtCancel % 200, 0);
    EXPECT_GE(TheRun.countAtCancel, 400);
    EXPECT_LT(TheRun.countAtCancel, 1500);
    EXPECT_EQ(ScanCount(), TheRun.countAtCancel);
    EXPECT_EQ(ScanList.size(), static_cast<size_t>(ScanCount()));
    EXPECT_EQ(TheRun.after.caption, "&Search");
    EXPECT_TRUE(TheRun.after.exitEnabled);
}

TEST_F(RunSearchTest, CancelBeforeTheFirstFileFindsNothing) {
    TheRun = {};
    TheRun.cancelBeforeFirstFile = true;
    RunDialog();
    ASSERT_TRUE(TheRun.cancelled);
    EXPECT_EQ(TheRun.countAtCancel, 0);
    EXPECT_EQ(ScanCount(), 0);
    EXPECT_TRUE(ScanList.empty());
    EXPECT_FALSE(TheRun.after.closeGreyed);
}

// A close command already waiting when Search is pressed ends the dialog in the first pump: no
// scan follows, with no window left to show it or to stop it.
TEST_F(RunSearchTest, DialogClosedInTheFirstPumpScansNothing) {
    TheRun = {};
    TheRun.closedBeforeStart = true;
    RunDialog();
    EXPECT_EQ(MainDialog, nullptr);
    EXPECT_EQ(ScanCount(), 0);
    EXPECT_TRUE(ScanList.empty());
}

// A search after the idle walk looks at every folder; one that lasts (here at once) shows the
// scanning state and handles a message every 50 folders, with the count of the walk unchanged,
// and the state ends with it.
TEST_F(RunSearchTest, LongLookAtTheFoldersShowsTheScanningStateAndPumps) {
    const std::string root = FreshFolder("run search folders") + "\\";
    for (int folder = 0; folder < 300; ++folder) {
        MakeFile(root + "f" + std::to_string(folder / 20) + "\\g" + std::to_string(folder) + "\\clip.mp4");
    }
    AgeFolders(root);
    TheRun = {};
    TheRun.walkedMark = FreshFolder("run search walked") + "\\walked";
    SearchFlowTesting.walkPauseFolders = static_cast<size_t>(-1);
    SearchFlowTesting.walkPauseMark = TheRun.walkedMark;
    SearchFlowTesting.quietCheckMs = 0;
    SearchRoot = root;
    FullSearchRoot = root;
    ScanList.Clear();
    ASSERT_NE(BuildMainDialog(), nullptr);
    AddControl({.kind = ControlKind::ComboBox, .id = IdTermBox, .x = 18, .y = 35, .width = 244, .height = 200});
    DrainMessages();
    RunMainDialog(TestHandler, &FlowIdleWork);
    SearchFlowTesting = {};
    EXPECT_EQ(ScanCount(), 300);
    // RunSearch's first pump; the state's own pump, then one message after 50, 100, ..., 300 of
    // the 316 folders (the root, 15 and 300 below them); the pump at the state's end.
    ASSERT_EQ(TheRun.ticks.size(), 9u);
    EXPECT_EQ(TheRun.ticks[0].caption, "&Search");
    EXPECT_EQ(TheRun.ticks[8].caption, "&Search");
    for (size_t i = 1; i < 8; ++i) {
        SCOPED_TRACE("tick " + std::to_string(i));
        const Snapshot& tick = TheRun.ticks[i];
        EXPECT_EQ(tick.caption, "&Cancel");
        EXPECT_FALSE(tick.termBoxEnabled);
        EXPECT_TRUE(tick.closeGreyed);
        EXPECT_EQ(tick.scanCount, 300);
    }
    EXPECT_EQ(TheRun.after.caption, "&Search");
    EXPECT_TRUE(TheRun.after.termBoxEnabled);
    EXPECT_FALSE(TheRun.after.closeGreyed);
}

// With the mouse resting on Search, Wine polls its tracking through a timer message at the hover
// time asked for; for the scan that is the system's hover time, and afterwards what it was.
TEST_F(RunSearchTest, MouseTrackingOfSearchSlowsDuringTheScanAndIsPutBack) {
    TheRun = {};
    TheRun.mouseOnSearch = true;
    RunDialog();
    UINT hoverTime = 0;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETMOUSEHOVERTIME, 0, &hoverTime, 0));
    ASSERT_GE(TheRun.ticks.size(), 10u);
    const HWND search = TheRun.ticks[0].tracking.hwndTrack;
    ASSERT_NE(search, nullptr) << "the cursor should rest on Search";
    EXPECT_EQ(TheRun.ticks[0].tracking.dwHoverTime, 1u);
    // Ticks 2 to 9 come from the scan's pump, at 0, 200, ..., 1400 files.
    for (size_t i = 2; i < 10; ++i) {
        SCOPED_TRACE("tick " + std::to_string(i));
        const TRACKMOUSEEVENT& tracking = TheRun.ticks[i].tracking;
        EXPECT_EQ(tracking.hwndTrack, search);
        EXPECT_TRUE(tracking.dwFlags & TME_LEAVE);
        EXPECT_FALSE(tracking.dwFlags & TME_HOVER);
        EXPECT_GE(tracking.dwHoverTime, hoverTime);
    }
    EXPECT_EQ(TheRun.after.tracking.hwndTrack, search);
    EXPECT_TRUE(TheRun.after.tracking.dwFlags & TME_LEAVE);
    EXPECT_EQ(TheRun.after.tracking.dwHoverTime, 1u);
    EXPECT_EQ(ScanCount(), 1500);
}

}  // namespace
