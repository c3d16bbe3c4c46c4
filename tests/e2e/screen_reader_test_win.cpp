// The pause after the result with the system's screen-reader flag off and on: with it on the
// dialog stays long enough for the sentence to be said. The flag is set in the test prefix (Wine
// keeps it for the processes that start next) and put back as it was at the end, whatever
// happened; the test runs alone, so no other test's program starts meanwhile.
#include "tests/e2e/accessibility_probe_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/scenario_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace e2e;

bool ScreenReaderFlag() {
    BOOL on = FALSE;
    SystemParametersInfoA(SPI_GETSCREENREADER, 0, &on, 0);
    return on != FALSE;
}

bool SetScreenReaderFlag(bool on) {
    return SystemParametersInfoA(SPI_SETSCREENREADER, on ? TRUE : FALSE, nullptr,
                                 SPIF_UPDATEINIFILE | SPIF_SENDCHANGE) != FALSE;
}

// The flag as it was before the test, back at its end.
class ScreenReaderFlagKept {
public:
    ScreenReaderFlagKept() : before_(ScreenReaderFlag()) {}
    ~ScreenReaderFlagKept() { SetScreenReaderFlag(before_); }
    ScreenReaderFlagKept(const ScreenReaderFlagKept&) = delete;
    ScreenReaderFlagKept& operator=(const ScreenReaderFlagKept&) = delete;

private:
    bool before_;
};

// From the count's live-region change (the program's tick count) to the end of the dialog, which
// a search that matches nothing destroys right after the pause; -1 when either was not seen.
long PauseAfterTheResult(bool reader) {
    const ComApartment apartment;
    TempDir temp;
    SearchPlace place = PrepareSearchPlace(temp, "tree", {"clip.avi"});
    Program program(temp.Sub("bin"));
    EXPECT_TRUE(SetScreenReaderFlag(reader));
    HWND dialog = StartWithRecord(program, place.tree, place.cwd, place.record);
    if (!dialog) {
        return -1;
    }
    HWND countLabel = GetDlgItem(dialog, IdCountLabel);
    const HeardEvents events(program.Pid());
    TypeText("zebra");
    PressKey(VK_RETURN);
    // Wine hides a window that is destroyed first, and takes some 2 s to finish the hiding without a
    // window manager: the dialog ends when it stops being visible.
    if (!WaitPumping([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, kScenarioWait, 2)) {
        return -1;
    }
    const DWORD gone = GetTickCount();
    EXPECT_EQ(ExitCodeOf(program), 0u);
    const std::vector<HeardEvent> told = events.LiveChangesOf(countLabel);
    if (told.size() != 1) {
        ADD_FAILURE() << told.size() << " announcements of the result";
        return -1;
    }
    EXPECT_EQ(told.front().name, "Files found: 0 / 1");
    return static_cast<long>(gone - told.front().time);
}

// "Files found: 0 / 1" is five spoken words: 250 ms + 5 × 400 ms = 2.25 s with a reader, against
// 650 ms without. Asserted with room for a slow machine: with a reader at least a second longer
// than without, and at least 650 ms + 1 s; without one, never under 650 ms.
TEST(ScreenReader, ThePauseLastsForTheSentenceWhileAReaderRuns) {
    const ScreenReaderFlagKept kept;
    const long plain = PauseAfterTheResult(false);
    const long withReader = PauseAfterTheResult(true);
    SetScreenReaderFlag(false);
    std::printf("pause after the result: %ld ms without a screen reader, %ld ms with one\n", plain, withReader);
    ASSERT_GE(plain, 0);
    ASSERT_GE(withReader, 0);
    EXPECT_GE(plain, 640L);
    EXPECT_GE(withReader, 1650L);
    EXPECT_GE(withReader, plain + 1000L);
    EXPECT_LT(withReader, 15000L) << "the pause is bounded";
}

}  // namespace
