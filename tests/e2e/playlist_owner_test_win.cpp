// Several copies of the real program in one folder, each with the test launcher standing in for a
// player that takes 3 s before it reads its playlist, as a player starting cold does: every
// launcher reads exactly its own search's playlist, whatever the others do meanwhile, and when all
// have ended no playlist is left. The program is the test build whose wait before the removal is
// set from outside, so that a scenario sees the removal without waiting 45 s.
#include "playlist/playlist_text.h"
#include "tests/e2e/driver_win.h"
#include "tests/e2e/scenario_win.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr DWORD kColdStartMs = 3000;

// The playlist names the program has left in a folder.
// How one copy's launcher behaves.
struct Player {
    DWORD delayMs = kColdStartMs;
    DWORD holdMs = 0;
};

class PlaylistOwners : public ::testing::Test {
protected:
    void SetUp() override {
        playlisttest::PlaceLauncher(cwd);
        // Two folders whose searches differ: three "xray" files in one, three "yankee" in the other.
        for (const char* file : {"xray 1.mp4", "xray 2.mp4", "xray 3.mp4", "other.mp4"}) {
            ASSERT_TRUE(WriteFileBytes(xrays + "\\" + file, "x"));
        }
        for (const char* file : {"yankee 1.mp4", "yankee 2.mp4", "yankee 3.mp4"}) {
            ASSERT_TRUE(WriteFileBytes(yankees + "\\" + file, "y"));
        }
    }
    void TearDown() override {
        for (auto& copy : copies) {
            copy->Kill();
        }
    }

    // A new copy of the program started from the one folder on a search folder; null when its dialog
    // did not come. removalWaitMs is its wait between the launch and the removal of its playlist.
    HWND Open(const std::string& folder, const std::string& record, DWORD removalWaitMs, const Player& player = {}) {
        copies.push_back(copies.empty() ? std::make_unique<Program>(bin, ShortWaitProgramFolder())
                                        : std::make_unique<Program>(bin, Program::AsFound{}));
        Program& program = *copies.back();
        LauncherRun run{record};
        run.delayMs = static_cast<int>(player.delayMs);
        run.holdMs = static_cast<int>(player.holdMs);
        run.removalWaitMs = static_cast<int>(removalWaitMs);
        return StartWithRecord(program, folder, cwd, run);
    }
    HWND Search(const std::string& folder, const std::string& term, const std::string& record, DWORD removalWaitMs,
                const Player& player = {}) {
        HWND dialog = Open(folder, record, removalWaitMs, player);
        if (dialog) {
            TypeText(term);
            ClickControl(dialog, IdSearch);
        }
        return dialog;
    }
    bool Launched(const std::string& record) {
        return WaitUntil([&] { return PathExists(record + ".tail"); }, kScenarioWait);
    }
    bool Read(const std::string& record, DWORD moreMs = 0) {
        return WaitUntil([&] { return PathExists(record + ".done"); }, kScenarioWait + moreMs);
    }
    // Every copy ended, with code 0, and no playlist left beside them.
    void ExpectAllEndedAndNothingLeft(DWORD withinMs) {
        for (auto& copy : copies) {
            DWORD code = 99;
            EXPECT_TRUE(copy->WaitExit(withinMs, &code));
            EXPECT_EQ(code, 0u);
        }
        EXPECT_EQ(playlisttest::PlaylistsIn(bin), std::vector<std::string>{});
    }
    static std::string PlaylistOf(const std::string& folder, const std::vector<std::string>& entries) {
        PathStore store;
        for (const std::string& entry : entries) {
            store.Append(entry);
        }
        return PlaylistText(folder + "\\", store);
    }
    std::string XrayList() const { return PlaylistOf(xrays, {"xray 1.mp4", "xray 2.mp4", "xray 3.mp4"}); }
    std::string YankeeList() const { return PlaylistOf(yankees, {"yankee 1.mp4", "yankee 2.mp4", "yankee 3.mp4"}); }

    TempDir temp;
    std::string bin = temp.Sub("bin");
    std::string cwd = temp.Sub("cwd", true);
    std::string xrays = temp.Sub("x-ray folder", true);
    std::string yankees = temp.Sub("yankee folder", true);
    std::string records = temp.Sub("records", true);
    std::vector<std::unique_ptr<Program>> copies;
};

// A second copy opened while the first one's player starts: its start leaves the first one's playlist.
TEST_F(PlaylistOwners, OpenedWhileTheFirstPlayerStarts) {
    const std::string first = records + "\\first";
    ASSERT_NE(Search(xrays, "xray", first, 6000), nullptr);
    ASSERT_TRUE(Launched(first));
    HWND second = Open(yankees, records + "\\second", 6000);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(Read(first));
    EXPECT_EQ(ReadFileBytes(first + ".tail"), bin + "\\temp.m3u8");
    EXPECT_EQ(ReadFileBytes(first + ".m3u8"), XrayList());
    ClickControl(second, IdExit);
    ExpectAllEndedAndNothingLeft(kScenarioWait);
}

// A second copy that searches while the first one's player starts: each player gets its own list.
TEST_F(PlaylistOwners, SearchingWhileTheFirstPlayerStarts) {
    const std::string first = records + "\\first";
    const std::string second = records + "\\second";
    ASSERT_NE(Search(xrays, "xray", first, 8000), nullptr);
    ASSERT_TRUE(Launched(first));
    ASSERT_NE(Search(yankees, "yankee", second, 8000), nullptr);
    ASSERT_TRUE(Read(first));
    ASSERT_TRUE(Read(second));
    EXPECT_EQ(ReadFileBytes(first + ".tail"), bin + "\\temp.m3u8");
    EXPECT_EQ(ReadFileBytes(first + ".m3u8"), XrayList());
    EXPECT_EQ(ReadFileBytes(second + ".tail"), bin + "\\temp (2).m3u8");
    EXPECT_EQ(ReadFileBytes(second + ".m3u8"), YankeeList());
    ExpectAllEndedAndNothingLeft(kScenarioWait);
}

// A second search whose player is still starting when the first copy's removal comes: the
// removal takes the first copy's own playlist only.
TEST_F(PlaylistOwners, SecondSearchJustBeforeTheFirstRemoval) {
    const std::string first = records + "\\first";
    const std::string second = records + "\\second";
    constexpr DWORD kFirstRemovalMs = 6000;
    ASSERT_NE(Search(xrays, "xray", first, kFirstRemovalMs, Player{0, 0}), nullptr);
    ASSERT_TRUE(Read(first));
    // This player reads well after the first copy's removal, its playlist written well before it.
    ASSERT_NE(Search(yankees, "yankee", second, 12000, Player{9000, 0}), nullptr);
    ASSERT_TRUE(Launched(second));
    EXPECT_TRUE(copies[0]->Running()) << "the second playlist came after the first removal";
    ASSERT_TRUE(Read(second, 9000));
    EXPECT_FALSE(copies[0]->Running()) << "the second player read before the first removal";
    EXPECT_EQ(ReadFileBytes(first + ".m3u8"), XrayList());
    EXPECT_EQ(ReadFileBytes(second + ".tail"), bin + "\\temp (2).m3u8");
    EXPECT_EQ(ReadFileBytes(second + ".m3u8"), YankeeList());
    ExpectAllEndedAndNothingLeft(kScenarioWait);
}

// A player that keeps its list open, sharing reading only, past its copy's removal: the next search
// cannot replace that file and hands its own list, under the next name, to its own player.
TEST_F(PlaylistOwners, PlayerKeepsTheListOpenWithReadOnlySharing) {
    const std::string first = records + "\\first";
    const std::string second = records + "\\second";
    ASSERT_NE(Search(xrays, "xray", first, 3000, Player{0, 10000}), nullptr);
    ASSERT_TRUE(Read(first));
    HWND dialog = Search(yankees, "yankee", second, 3000);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Read(second));
    EXPECT_EQ(Control(dialog, IdCountLabel).text, "3 / 3");
    EXPECT_EQ(ReadFileBytes(first + ".m3u8"), XrayList());
    EXPECT_EQ(ReadFileBytes(second + ".tail"), bin + "\\temp (2).m3u8");
    EXPECT_EQ(ReadFileBytes(second + ".m3u8"), YankeeList());
    // The first copy deletes its playlist once its player lets go of it.
    ExpectAllEndedAndNothingLeft(kScenarioWait + 10000);
}

// Ten copies searching one after the other while the earlier ones wait: ten players, each with its
// own matches, and nothing left at the end.
TEST_F(PlaylistOwners, TenSearchesWithinAMinute) {
    const std::vector<std::string> terms = {"alpha", "bravo", "charlie", "delta", "echo",
                                            "foxtrot", "golf", "hotel", "india", "juliett"};
    const std::string tree = temp.Sub("ten", true);
    std::vector<std::vector<std::string>> matches(terms.size());
    for (size_t i = 0; i < terms.size(); ++i) {
        for (size_t k = 0; k <= i % 3; ++k) {
            const std::string name = terms[i] + " " + std::to_string(k) + ".mp4";
            ASSERT_TRUE(WriteFileBytes(tree + "\\" + name, "t"));
            matches[i].push_back(name);
        }
    }
    for (size_t i = 0; i < terms.size(); ++i) {
        ASSERT_NE(Search(tree, terms[i], records + "\\" + terms[i], 20000), nullptr) << terms[i];
        ASSERT_TRUE(Launched(records + "\\" + terms[i])) << terms[i];
    }
    std::vector<std::string> tails;
    for (size_t i = 0; i < terms.size(); ++i) {
        SCOPED_TRACE(terms[i]);
        const std::string record = records + "\\" + terms[i];
        ASSERT_TRUE(Read(record));
        EXPECT_EQ(ReadFileBytes(record + ".m3u8"), PlaylistOf(tree, matches[i]));
        tails.push_back(ReadFileBytes(record + ".tail"));
    }
    EXPECT_EQ(tails.front(), bin + "\\temp.m3u8");
    ExpectAllEndedAndNothingLeft(40000);
}

// A copy killed while it waits leaves its playlist; a later start removes it once nobody holds it.
TEST_F(PlaylistOwners, KilledWhileWaitingRemovedByALaterStart) {
    const std::string first = records + "\\first";
    ASSERT_NE(Search(xrays, "xray", first, 60000, Player{0, 5000}), nullptr);
    ASSERT_TRUE(Read(first));
    copies[0]->Kill();
    ASSERT_EQ(playlisttest::PlaylistsIn(bin), std::vector<std::string>{"temp.m3u8"});
    // Its player still holds it: a start now leaves it.
    HWND second = Open(yankees, records + "\\second", 6000);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(playlisttest::PlaylistsIn(bin), std::vector<std::string>{"temp.m3u8"});
    ClickControl(second, IdExit);
    ASSERT_TRUE(WaitUntil([&] { return PathExists(first + ".released"); }, kScenarioWait));
    ASSERT_TRUE(WaitUntil([&] { return !copies[1]->Running(); }, kScenarioWait));
    Sleep(200);  // the launcher closes the list just after its mark
    HWND third = Open(yankees, records + "\\third", 6000);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(playlisttest::PlaylistsIn(bin), std::vector<std::string>{});
    ClickControl(third, IdExit);
    copies[0].reset();
    copies.erase(copies.begin());
    ExpectAllEndedAndNothingLeft(kScenarioWait);
}

}  // namespace
