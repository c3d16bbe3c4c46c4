// The dialog host in this process: real controls, real colour messages, the real loop and pump.
#include "base/shared_state.h"
#include "ui/dialog_host_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<UINT> Seen;

INT_PTR RecordingHandler(HWND, UINT message, WPARAM, LPARAM) {
    Seen.push_back(message);
    return 0;
}

class DialogHost : public ::testing::Test {
protected:
    void SetUp() override {
        SearchRoot = "C:\\Films\\";
        ASSERT_NE(BuildMainDialog(), nullptr);
        Seen.clear();
    }
    void TearDown() override {
        if (MainDialog) {
            DestroyWindow(MainDialog);
        }
    }
};

TEST_F(DialogHost, ControlKindsGetTheirClassAndStyle) {
    struct Row {
        ControlKind kind;
        DWORD style;
        const char* className;
        DWORD expected;
    } rows[] = {
        {ControlKind::Button, 0, "Button", 0x50010000},
        {ControlKind::Label, 0, "Static", 0x50000000},
        {ControlKind::Canvas, 0, "Static", 0x5001000D},
        {ControlKind::ComboBox, 0, "ComboBox", 0x50010102},
        // A style of its own still gets the kind's always-added bits.
        {ControlKind::Label, SS_CENTER, "Static", 0x50000000 | SS_CENTER},
        {ControlKind::Canvas, WS_BORDER, "Static", WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | WS_BORDER},
        {ControlKind::Button, BS_CHECKBOX, "Button", WS_CHILD | WS_VISIBLE | BS_CHECKBOX},
    };
    int id = 500;
    for (const Row& row : rows) {
        SCOPED_TRACE(id);
        AddControl({.kind = row.kind, .id = id, .text = "t", .x = 1, .y = 2, .width = 30, .height = 40,
                    .style = row.style});
        HWND control = GetDlgItem(MainDialog, id);
        ASSERT_NE(control, nullptr);
        char name[64];
        GetClassNameA(control, name, sizeof name);
        EXPECT_EQ(_stricmp(name, row.className), 0) << name;
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)) & ~WS_VSCROLL, row.expected);
        EXPECT_EQ(SendMessageA(control, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(DialogFont()));
        ++id;
    }
}

TEST_F(DialogHost, ComboItemsStopAtTheFirstEmptyOneAndAreSorted) {
    AddControl({.kind = ControlKind::ComboBox, .id = 600, .x = 0, .y = 0, .width = 100, .height = 100,
                .items = {"zebra", "apple", "", "mango"}});
    HWND box = GetDlgItem(MainDialog, 600);
    ASSERT_EQ(SendMessageA(box, CB_GETCOUNT, 0, 0), 2);
    char text[32];
    SendMessageA(box, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "apple");
    SendMessageA(box, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "zebra");
}

TEST_F(DialogHost, ColourSettingsAreRealisedWhenTheControlPaints) {
    HWND label = GetDlgItem(MainDialog, IdFoundLabel);
    HDC dc = GetDC(label);
    struct Row {
        LONG fg, bg;
        COLORREF textColour;
        int bkMode;
    } rows[] = {
        {DefaultColour, TransparentColour, GetSysColor(COLOR_WINDOWTEXT), TRANSPARENT},
        {0x12345678, TransparentColour, 0x345678, TRANSPARENT},  // only the low 24 bits count
        {-7, DefaultColour, GetSysColor(COLOR_WINDOWTEXT), OPAQUE},  // any negative: the default
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fg);
        SetControlColours(IdFoundLabel, row.fg, row.bg);
        SetBkMode(dc, OPAQUE);
        SetTextColor(dc, 0xABCDEF);
        const LRESULT brush = SendMessageA(MainDialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                           reinterpret_cast<LPARAM>(label));
        EXPECT_EQ(GetTextColor(dc), row.textColour);
        EXPECT_EQ(GetBkMode(dc), row.bkMode);
        if (row.bg == TransparentColour) {
            EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
        } else {
            EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE)));
        }
    }
    // An explicit background gets a solid brush of that colour.
    SetControlColours(IdFoundLabel, 0x0000FF, 0x00FF00);
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageA(MainDialog, WM_CTLCOLORSTATIC,
                                                             reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label)));
    LOGBRUSH info{};
    ASSERT_TRUE(GetObjectA(brush, sizeof info, &info));
    EXPECT_EQ(info.lbColor, 0x00FF00u);
    EXPECT_EQ(GetBkColor(dc), 0x00FF00u);
    EXPECT_EQ(GetTextColor(dc), 0x0000FFu);
    // A control without settings keeps the dialog manager's colours: not the label's brush.
    HWND search = GetDlgItem(MainDialog, IdSearch);
    EXPECT_NE(SendMessageA(MainDialog, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(search)),
              reinterpret_cast<LRESULT>(brush));
    ReleaseDC(label, dc);
}

TEST_F(DialogHost, PumpHandlesAtMostOneMessage) {
    MSG drain;
    while (PeekMessageA(&drain, nullptr, 0, 0, PM_REMOVE)) {
    }
    PostMessageA(MainDialog, WM_USER + 1, 0, 0);
    PostMessageA(MainDialog, WM_USER + 2, 0, 0);
    PumpOneMessage();
    MSG left;
    ASSERT_TRUE(PeekMessageA(&left, MainDialog, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(left.message, static_cast<UINT>(WM_USER + 2));
    PumpOneMessage();
    EXPECT_FALSE(PeekMessageA(&left, MainDialog, WM_USER, WM_USER + 10, PM_NOREMOVE));
    // With nothing waiting the scan's pump returns at once.
    PumpOneMessageNoSleep();
}

INT_PTR EndingHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    RecordingHandler(dialog, message, wParam, lParam);
    if (message == WM_TIMER) {
        KillTimer(dialog, 7);
        EndMainDialog();
        // Destruction is synchronous: the handler has seen WM_DESTROY already.
        EXPECT_FALSE(IsWindow(dialog));
    }
    return 0;
}

TEST_F(DialogHost, RunCallsTheHandlerFirstDirectlyAndEndsWithTheWindow) {
    SetTimer(MainDialog, 7, 10, nullptr);
    RunMainDialog(EndingHandler);
    ASSERT_GE(Seen.size(), 3u);
    EXPECT_EQ(Seen[0], static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(Seen[1], static_cast<UINT>(WM_SIZE));
    bool close = false, destroy = false;
    for (UINT m : Seen) {
        close |= m == WM_CLOSE;
        destroy |= m == WM_DESTROY;
    }
    EXPECT_TRUE(close);
    EXPECT_TRUE(destroy);
    EXPECT_EQ(MainDialog, nullptr);
}

// Idle work that has three slices to do, then none, and counts the steps the loop asks of it.
class CountedIdleWork final : public IdleWork {
public:
    bool IdleStep() override {
        ++steps;
        return steps <= 3;
    }
    int steps = 0;
};

CountedIdleWork* CountedWork = nullptr;
int StepsAtFirstTimer = 0;

// On the first tick of the timer the steps so far are noted; on the second the dialog ends.
INT_PTR TickingHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    RecordingHandler(dialog, message, wParam, lParam);
    if (message == WM_TIMER && StepsAtFirstTimer == 0) {
        StepsAtFirstTimer = CountedWork->steps;
    } else if (message == WM_TIMER) {
        KillTimer(dialog, 8);
        EndMainDialog();
    }
    return 0;
}

// The loop does the idle work it is given until the work has none left, and then waits for the
// next message rather than asking again and again: between two ticks 250 ms apart it asks only
// after the messages that came.
TEST_F(DialogHost, RunDoesItsIdleWorkThenWaitsForTheNextMessage) {
    CountedIdleWork work;
    CountedWork = &work;
    StepsAtFirstTimer = 0;
    SetTimer(MainDialog, 8, 250, nullptr);
    RunMainDialog(TickingHandler, &work);
    EXPECT_EQ(MainDialog, nullptr);
    EXPECT_GE(StepsAtFirstTimer, 4) << "the idle work was not done before the first tick";
    size_t messagesBetween = 0;
    bool counting = false;
    for (UINT m : Seen) {
        if (m == WM_TIMER) {
            if (counting) {
                break;
            }
            counting = true;
        } else if (counting) {
            ++messagesBetween;
        }
    }
    // One step after each message handled, and after the first tick; a loop that looked for work
    // every millisecond would have asked some 250 times.
    EXPECT_LE(work.steps - StepsAtFirstTimer, static_cast<int>(messagesBetween) + 20);
    CountedWork = nullptr;
}

TEST_F(DialogHost, CloseCommandEndsTheDialog) {
    PostMessageA(MainDialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    RunMainDialog(RecordingHandler);
    EXPECT_EQ(MainDialog, nullptr);
}

TEST(DialogHostWithoutDialog, RunWithoutDialogOnlyInitialises) {
    MainDialog = nullptr;
    Seen.clear();
    RunMainDialog(RecordingHandler);
    ASSERT_EQ(Seen.size(), 2u);
    EXPECT_EQ(Seen[0], static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(Seen[1], static_cast<UINT>(WM_SIZE));
}

// The pause after the result answers other threads and takes no input.
TEST_F(DialogHost, ThePauseAnswersOtherThreadsAndTakesNoInput) {
    HWND dialog = MainDialog;
    PostMessageA(dialog, WM_KEYDOWN, 'A', 0);
    PostMessageA(dialog, WM_APP, 0, 0);
    const DWORD start = GetTickCount();
    std::atomic<DWORD> answeredAfter{0};
    std::thread other([&] {
        Sleep(100);
        char title[64] = {};
        DWORD_PTR length = 0;
        if (SendMessageTimeoutA(dialog, WM_GETTEXT, sizeof title, reinterpret_cast<LPARAM>(title), SMTO_BLOCK, 5000,
                                &length) &&
            std::string(title) == kDialogTitle) {
            answeredAfter = GetTickCount() - start;
        }
    });
    PauseAnsweringQueries(650);
    const DWORD paused = GetTickCount() - start;
    other.join();
    EXPECT_GE(paused, 640u);
    EXPECT_GT(answeredAfter.load(), 0u);
    EXPECT_LT(answeredAfter.load(), 500u) << "the query waited for the end of the pause";
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, dialog, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) << "input was taken";
    EXPECT_TRUE(PeekMessageA(&msg, dialog, WM_APP, WM_APP, PM_REMOVE)) << "a posted message was taken";
}

}  // namespace
