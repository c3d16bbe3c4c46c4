// The labels on the picture of the real program as the screen shows them: during a long scan the
// progress label shows one text at a time, each as it looks set on a dialog that never scanned, and
// after a long search the labels look as after a short one with the same result.
#include "tests/e2e/driver_win.h"
#include "tests/e2e/scenario_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace e2e;

// The pixels of one control's box, as the screen shows it.
std::vector<COLORREF> BoxOf(HWND dialog, int id) { return Pixels(dialog, Control(dialog, id).rect); }

// A box read twice in a row alike, so that nothing was being painted into it.
std::vector<COLORREF> SettledBox(HWND dialog, int id) {
    std::vector<COLORREF> last = BoxOf(dialog, id);
    for (int attempt = 0; attempt < 40; ++attempt) {
        Sleep(25);
        std::vector<COLORREF> next = BoxOf(dialog, id);
        if (next == last) {
            return next;
        }
        last = std::move(next);
    }
    ADD_FAILURE() << "the box of control " << id << " did not settle";
    return last;
}

// What the labels show once a search has come to its count, read during the pause after it.
struct ResultLook {
    std::string found;
    std::string count;
    std::map<int, std::vector<COLORREF>> boxes;
    bool progressShown = false;
};

const int kPictureLabels[] = {IdFoundLabel, IdCountLabel, IdFolderLabel};

// Presses Enter and follows the search to its count, noting whether progress showed on the way.
ResultLook SearchAndLook(Program& program, HWND dialog) {
    ResultLook look;
    PressKey(VK_RETURN);
    const bool counted = WaitUntil(
        [&] {
            look.progressShown |= Control(dialog, IdFoundLabel).text.find(" files") != std::string::npos;
            return !Control(dialog, IdCountLabel).text.empty();
        },
        60000, 2);
    EXPECT_TRUE(counted);
    if (!counted) {
        return look;
    }
    // The count is painted at once after its text is set; then the pause paints nothing.
    Sleep(150);
    for (int id : kPictureLabels) {
        look.boxes[id] = SettledBox(dialog, id);
    }
    look.found = Control(dialog, IdFoundLabel).text;
    look.count = Control(dialog, IdCountLabel).text;
    EXPECT_TRUE(IsWindowVisible(dialog)) << "read after the pause";
    EXPECT_EQ(ExitCodeOf(program), 0u);
    return look;
}

class LabelsOnThePicture : public ::testing::Test {
protected:
    void SetUp() override { ForgetKeptWalks(); }
    void TearDown() override { ForgetKeptWalks(); }

    TempDir temp;
};

// A search whose walk has to finish shows "N files" many times before "Files found:"; one whose
// walk has ended in the idle time shows none. Both end with the same texts, and the same pixels.
// The first run keeps its walk, which the next run on the tree reads in a fraction of a second.
TEST_F(LabelsOnThePicture, AfterALongSearchTheyLookAsAfterAShortOne) {
    ResultLook longSearch;
    {
        Program program(temp.Sub("bin1"));
        ASSERT_TRUE(program.Start("\"" + LargeTree() + "\"", temp.Path()));
        HWND dialog = WaitForReadyDialog(program.Pid());
        ASSERT_NE(dialog, nullptr);
        TypeText("no such name");
        longSearch = SearchAndLook(program, dialog);
    }
    ASSERT_TRUE(longSearch.progressShown) << "the search was not long";
    EXPECT_EQ(longSearch.found, "Files found:");
    EXPECT_EQ(longSearch.count, "0 / " + std::to_string(kLargeTreeFiles));

    // On a busy machine the walk read may not have ended by the click: then once more, waiting longer.
    ResultLook shortSearch;
    for (DWORD waitMs : {2000, 6000, 15000}) {
        Program program(temp.Sub("bin2"));
        ASSERT_TRUE(program.Start("\"" + LargeTree() + "\"", temp.Path()));
        HWND dialog = WaitForReadyDialog(program.Pid());
        ASSERT_NE(dialog, nullptr);
        TypeText("no such name");
        Sleep(waitMs);
        shortSearch = SearchAndLook(program, dialog);
        if (!shortSearch.progressShown) {
            break;
        }
    }
    ASSERT_FALSE(shortSearch.progressShown) << "the walk never ended in the idle time";
    EXPECT_EQ(shortSearch.found, longSearch.found);
    EXPECT_EQ(shortSearch.count, longSearch.count);
    for (int id : kPictureLabels) {
        SCOPED_TRACE(id);
        ASSERT_FALSE(longSearch.boxes[id].empty());
        EXPECT_TRUE(shortSearch.boxes[id] == longSearch.boxes[id]);
    }
}

// The progress label during a long scan, read again and again: each reading is the look of one
// text, the one it held at that moment or the one before (the screen may lag a paint behind),
// as that text looks set on a dialog that never scanned and painted whole.
TEST_F(LabelsOnThePicture, ProgressHoldsOneTextAtATime) {
    struct Reading {
        std::string text;
        std::string before;  // the text seen before it: empty for the first
        std::vector<COLORREF> box;
    };
    std::vector<Reading> readings;
    {
        Program program(temp.Sub("bin1"));
        ASSERT_TRUE(program.Start("\"" + LargeTree() + "\"", temp.Path()));
        HWND dialog = WaitForReadyDialog(program.Pid());
        ASSERT_NE(dialog, nullptr);
        TypeText("no such name");
        PressKey(VK_RETURN);
        // Before the first progress text the label is empty.
        std::string previous;
        std::string current;
        ASSERT_TRUE(WaitUntil(
            [&] {
                const std::string first = Control(dialog, IdFoundLabel).text;
                std::vector<COLORREF> box = BoxOf(dialog, IdFoundLabel);
                const std::string then = Control(dialog, IdFoundLabel).text;
                if (first == then && first.find(" files") != std::string::npos) {
                    if (first != current) {
                        previous = current;
                        current = first;
                    }
                    readings.push_back({first, previous, std::move(box)});
                }
                return !Control(dialog, IdCountLabel).text.empty();
            },
            60000, 15));
        EXPECT_EQ(ExitCodeOf(program), 0u);
    }
    std::map<std::string, int> texts;
    for (const Reading& reading : readings) {
        ++texts[reading.text];
    }
    ASSERT_GE(texts.size(), 3u) << "the scan showed too little progress";
    texts[""];

    // Each text on a dialog that never scanned, painted whole as the system paints an uncovered
    // window.
    std::map<std::string, std::vector<COLORREF>> looks;
    {
        const std::string folder = temp.Sub("small", true);
        Program program(temp.Sub("bin2"));
        ASSERT_TRUE(program.Start("\"" + folder + "\"", temp.Path()));
        HWND dialog = WaitForReadyDialog(program.Pid());
        ASSERT_NE(dialog, nullptr);
        HWND label = GetDlgItem(dialog, IdFoundLabel);
        for (const auto& [text, seen] : texts) {
            DWORD_PTR ignored = 0;
            ASSERT_TRUE(SendMessageTimeoutA(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                                            SMTO_ABORTIFHUNG, 2000, &ignored));
            RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
            Sleep(100);
            looks[text] = SettledBox(dialog, IdFoundLabel);
        }
        PressKey(VK_ESCAPE);
        EXPECT_EQ(ExitCodeOf(program), 0u);
    }
    int alike = 0;
    std::string firstOther;
    for (const Reading& reading : readings) {
        if (reading.box == looks[reading.text] || reading.box == looks[reading.before]) {
            ++alike;
        } else if (firstOther.empty()) {
            firstOther = "\"" + reading.text + "\" after \"" + reading.before + "\"";
        }
    }
    EXPECT_EQ(alike, static_cast<int>(readings.size()))
        << "of " << texts.size() - 1 << " texts; the first reading unlike either: " << firstOther;
}

}  // namespace
