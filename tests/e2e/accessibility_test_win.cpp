// The real program as assistive technology in another process meets it: the objects oleacc hands
// over for its controls, the focus and live-region events an out-of-context hook receives, and the
// count read while the dialog pauses after the result.
#include "tests/e2e/accessibility_probe_win.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/scenario_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>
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
// process's queries of the count, by message (its text) and through oleacc (the sentence), and
// still shows it.
TEST_F(Accessibility, TheCountIsAnnouncedOnceAndAnsweredDuringThePause) {
    HWND dialog = Start(place.tree);
    ASSERT_NE(dialog, nullptr);
    HWND countLabel = GetDlgItem(dialog, IdCountLabel);
    const HeardEvents events(program.Pid());
    TypeText("zebra");
    ClickControl(dialog, IdSearch);
    ASSERT_TRUE(WaitPumping([&] { return TextAnsweredWithin(countLabel, 100) == "0 / 1"; }, kWait, 2));
    const DWORD seen = GetTickCount();
    int answered = 0;
    // Well inside the pause, with time to spare for a slow answer.
    while (GetTickCount() - seen < 300) {
        answered += TextAnsweredWithin(countLabel, 100) == "0 / 1";
        answered += AccessibleFactsOf(countLabel).name == "Files found: 0 / 1";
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

// The result as a screen reader hears it: one live-region change of the count label whose object
// is named with the whole sentence, and from then to the hiding of the dialog no focus change
// (none to Exit, none back to the term box after a scan); before it the focus is where the
// search left it. Enter searches, so that no click moves the focus.
TEST_F(Accessibility, TheResultIsOneSentenceAndNothingMovesTheFocusUntilTheDialogGoes) {
    struct Row {
        const char* what;
        bool largeTree;
        const char* term;
        const char* sentence;
        int focusedAtTheResult;  // the control whose focus event came last before the result
    };
    const std::string scannedSentence = "Files found: 0 / " + std::to_string(kLargeTreeFiles);
    const Row rows[] = {
        // The walk of the small tree has ended: the result comes at once, the playlist is written
        // and the dialog hides.
        {"found at once", false, "clip", "Files found: 2 / 3", IdTermBox},
        // The click comes while the walk is young: the scanning state shows, then the count.
        {"after a scan", true, "no such name", scannedSentence.c_str(), IdSearch},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ForgetKeptWalks();
        TempDir own;
        SearchPlace here = PrepareSearchPlace(own, "tree", {"clip.avi", "clip 2.mkv", "notes.txt"});
        Program run(own.Sub("bin"), ShortWaitProgramFolder());
        LauncherRun launcher(here.record);
        launcher.removalWaitMs = 200;
        if (!row.largeTree) {
            // A folder changed just before it was listed is listed again at the click, with the
            // scanning state: the tree stands for a while first.
            Sleep(2100);
        }
        HWND dialog = StartWithRecord(run, row.largeTree ? LargeTree() : here.tree, here.cwd, launcher);
        ASSERT_NE(dialog, nullptr);
        HWND countLabel = GetDlgItem(dialog, IdCountLabel);
        HWND expectedFocus = GetDlgItem(dialog, row.focusedAtTheResult);
        if (row.focusedAtTheResult == IdTermBox) {
            expectedFocus = GetWindow(expectedFocus, GW_CHILD);
        }
        if (!row.largeTree) {
            Sleep(300);  // the walk of three files ends
        }
        const HeardEvents events(run.Pid());
        TypeText(row.term);
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitPumping([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 60000, 2));
        const DWORD gone = GetTickCount();
        // Events raised before the hiding may still be on their way.
        WaitPumping([] { return false; }, 500);
        DWORD code = 99;
        EXPECT_TRUE(run.WaitExit(kWait, &code));
        EXPECT_EQ(code, 0u);

        const std::vector<HeardEvent>& heard = events.All();
        const auto result = std::find_if(heard.begin(), heard.end(), [&](const HeardEvent& e) {
            return e.event == LiveRegionChanged && e.window == countLabel;
        });
        ASSERT_NE(result, heard.end()) << "the result was not announced";
        EXPECT_EQ(result->name, row.sentence);
        EXPECT_EQ(events.CountFor(countLabel), 1);
        for (auto later = result + 1; later != heard.end(); ++later) {
            EXPECT_NE(later->event, static_cast<DWORD>(EVENT_OBJECT_FOCUS))
                << "the focus moved " << (later->time - result->time) << " ms after the result (window "
                << later->window << ")";
        }
        const auto focusBefore = std::find_if(std::make_reverse_iterator(result), heard.rend(),
                                              [](const HeardEvent& e) { return e.event == EVENT_OBJECT_FOCUS; });
        if (focusBefore != heard.rend()) {
            EXPECT_EQ(focusBefore->window, expectedFocus)
                << "the focus moved " << static_cast<long>(result->time - focusBefore->time) << " ms before the result";
        } else {
            // The focus came into the term box before the hook: nothing has moved it since.
            EXPECT_EQ(row.focusedAtTheResult, IdTermBox) << "no focus event came for the scanning state";
        }
        std::printf("%s: \"%s\" told %ld ms before the dialog was seen gone\n", row.what, result->name.c_str(),
                    static_cast<long>(gone - result->time));
    }
}

// The scanning state is told once as it starts, with its first count (a live-region change of the
// found label at most 1 s after the focus comes to Cancel), and then at most every 2 s, while the
// count on screen changes every 100 ms or so; the count label says nothing meanwhile. A million
// files give the scan several seconds.
TEST_F(Accessibility, ProgressIsToldAtTheStartThenAtMostEveryTwoSeconds) {
    ForgetKeptWalks();
    std::string tree = "Z:" PLOMAK_MILLION_TREE;
    std::replace(tree.begin(), tree.end(), '/', '\\');
    HWND dialog = Start(tree);
    ASSERT_NE(dialog, nullptr);
    HWND search = GetDlgItem(dialog, IdSearch);
    HWND foundLabel = GetDlgItem(dialog, IdFoundLabel);
    const HeardEvents events(program.Pid());
    TypeText("no such name");
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitPumping([&] { return Control(dialog, IdSearch).text == "&Cancel"; }, 5000, 5));
    std::set<std::string> shown;
    const DWORD watchStart = GetTickCount();
    WaitPumping([&] {
        shown.insert(TextAnsweredWithin(foundLabel, 500));
        return GetTickCount() - watchStart >= 4000 || !Control(dialog, IdCountLabel).text.empty();
    }, 5000, 10);
    const bool scanning = Control(dialog, IdCountLabel).text.empty();
    PressKey(VK_ESCAPE);
    EXPECT_EQ(ExitCodeOf(program), 0u);
    WaitPumping([] { return false; }, 300);
    ASSERT_TRUE(scanning) << "the scan ended within 4 s: too short to show the pace";

    const std::vector<HeardEvent> told = events.LiveChangesOf(foundLabel);
    const auto focus = std::find_if(events.All().begin(), events.All().end(), [&](const HeardEvent& e) {
        return e.event == EVENT_OBJECT_FOCUS && e.window == search;
    });
    ASSERT_NE(focus, events.All().end()) << "no focus event for Cancel";
    ASSERT_GE(told.size(), 2u);
    std::printf("scanning state at %lu; told at", static_cast<unsigned long>(focus->time));
    for (const HeardEvent& e : told) {
        std::printf(" +%ld (%s)", static_cast<long>(e.time - focus->time), e.name.c_str());
    }
    std::printf("; %zu texts seen on screen in 4 s\n", shown.size());
    EXPECT_LE(static_cast<long>(told.front().time - focus->time), 1000L);
    for (size_t i = 0; i < told.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(told[i].name.find(" files"), std::string::npos) << told[i].name;
        if (i > 0) {
            // The program's tick count, read by it once for the check and once for the event.
            EXPECT_GE(static_cast<long>(told[i].time - told[i - 1].time), 1950L);
        }
    }
    EXPECT_GE(shown.size(), 10u) << "the count on screen changed less often";
    EXPECT_EQ(events.CountFor(GetDlgItem(dialog, IdCountLabel)), 0);
}

}  // namespace
