// The real program as assistive technology in another process meets it: the objects oleacc hands
// over for its controls, the live-region events an out-of-context hook receives, and the count read
// while the dialog pauses after the result.
#include "tests/e2e/accessibility_probe_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/scenario_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr DWORD kWait = kScenarioWait;

class Accessibility : public ::testing::Test {
protected:
    void TearDown() override { program.Kill(); }

    HWND Start(const std::string& folder) { return StartWithRecord(program, folder, place.cwd, place.record); }

    ComApartment apartment;
    TempDir temp;
    SearchPlace place = PrepareSearchPlace(temp, "tree", {"clip.avi"});
    Program program{temp.Sub("bin")};
};

TEST_F(Accessibility, ControlsAreNamedAndThePictureSaysNothing) {
    HWND dialog = Start(place.tree);
    ASSERT_NE(dialog, nullptr);
    // Named by the time the focus comes into the term box, which is when a screen reader reads it.
    HWND box = GetDlgItem(dialog, IdTermBox);
    ASSERT_TRUE(WaitUntil([&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
        return info.hwndFocus && GetParent(info.hwndFocus) == box;
    }, kWait));
    ExpectNamedControls(dialog);
    // The link's default action is told as well; doing it opens the page (link test).
    EXPECT_EQ(AccessibleFactsOf(GetDlgItem(dialog, IdHelpLink)).defaultAction, "Open");
    PressKey(VK_ESCAPE);
    EXPECT_EQ(ExitCodeOf(program), 0u);
}

// The count's live-region event comes once; during the 650 ms pause the dialog answers another
// process's queries of the count, by message and through oleacc, and still shows it.
TEST_F(Accessibility, TheCountIsAnnouncedOnceAndAnsweredDuringThePause) {
    HWND dialog = Start(place.tree);
    ASSERT_NE(dialog, nullptr);
    HWND countLabel = GetDlgItem(dialog, IdCountLabel);
    const LiveRegionEvents events(program.Pid());
    TypeText("zebra");
    ClickControl(dialog, IdSearch);
    ASSERT_TRUE(WaitPumping([&] { return TextAnsweredWithin(countLabel, 100) == "0 / 1"; }, kWait, 2));
    const DWORD seen = GetTickCount();
    int answered = 0;
    // Well inside the pause, with time to spare for a slow answer.
    while (GetTickCount() - seen < 300) {
        answered += TextAnsweredWithin(countLabel, 100) == "0 / 1";
        answered += AccessibleFactsOf(countLabel).name == "0 / 1";
        WaitPumping([] { return false; }, 30);
    }
    const DWORD lastAnswer = GetTickCount() - seen;
    EXPECT_LT(lastAnswer, 650u);
    EXPECT_GE(answered, 4);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(ExitCodeOf(program), 0u);
    WaitPumping([] { return false; }, 300);
    EXPECT_EQ(events.CountFor(countLabel), 1);
}

// While the scanning state shows, each new "N files" in the found label is a live-region change.
TEST_F(Accessibility, ProgressIsALiveRegionDuringAScan) {
    HWND dialog = Start(LargeTree());
    ASSERT_NE(dialog, nullptr);
    HWND foundLabel = GetDlgItem(dialog, IdFoundLabel);
    const LiveRegionEvents events(program.Pid());
    TypeText("no such name");
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitPumping([&] { return Control(dialog, IdSearch).text == "&Cancel"; }, 5000, 5));
    EXPECT_TRUE(WaitPumping([&] { return events.CountFor(foundLabel) >= 2; }, 5000, 5));
    const std::string progress = Control(dialog, IdFoundLabel).text;
    EXPECT_NE(progress.find(" files"), std::string::npos) << progress;
    EXPECT_EQ(events.CountFor(GetDlgItem(dialog, IdCountLabel)), 0);
    PressKey(VK_ESCAPE);
    EXPECT_EQ(ExitCodeOf(program), 0u);
}

}  // namespace
