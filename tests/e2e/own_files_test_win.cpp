// The real program in folders of its own that hold links: under every name it gives a file in the
// local application-data folder's "plomak" (the kept walks, their temporaries) and in the roaming
// folder (the history records, their temporaries, the lock), a link of each kind leaves what it
// leads to as it was after a run with a search, and stays; "plomak" itself a link keeps nothing
// where it leads; the count is right throughout. The debug output says what was passed over, and,
// without the cipher library beside the program, that it is missing.
#include "base/ansi_win.h"
#include "base/file_win.h"
#include "scan/kept_walk.h"
#include "tests/e2e/debug_output_win.h"
#include "tests/e2e/scenario_win.h"
#include "tests/e2e/walk_at_click_win.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "tests/scan/test_files_win.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace e2e;
using testfiles::LinkKind;

// The path as the disk spells it (the roaming folder's is lower case), where a Unix link can be made.
std::string OnDisk(const std::string& folder) {
    UniqueFile handle(CreateFileA(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const std::string path = handle ? WideToAnsi(FinalPath(handle.get())) : std::string();
    return path.rfind("\\\\?\\", 0) == 0 ? path.substr(4) : path;
}

class OwnFiles : public ::testing::Test {
protected:
    void SetUp() override {
        cwd = temp.Sub("cwd", true);
        playlisttest::PlaceLauncher(cwd);
        ForgetKeptWalks();
        RemoveTree(RoamingAppData().substr(0, RoamingAppData().size() - 1));
        root = temp.Sub("tree", true) + "\\";
        for (const char* file : {"one.mp4", "a\\two.mp4", "a\\b\\three.mp4", "c\\four.mp4", "c\\other.txt"}) {
            ASSERT_TRUE(WriteFileBytes(root + file, "x"));
        }
        testfiles::AgeFolders(root);
    }

    // A run that searches as soon as the term box is there, then ends; what it showed is in shown.
    // withCipher: the cipher library beside the program, as the release has it.
    void SearchOnce(const std::string& term, bool withCipher = true) {
        Program run(temp.Sub("bin " + std::to_string(++runs)), ShortWaitProgramFolder());
        if (withCipher) {
            ASSERT_TRUE(run.PlaceCipherBeside());
        }
        const std::string record = temp.Sub("record " + std::to_string(runs));
        LauncherRun launcher(record);
        launcher.removalWaitMs = 200;
        launcher.more = {{"WINEDEBUG", "+debugstr"}};
        shown = SearchOnceAndEnd(run, root, cwd, term, launcher);
    }

    TempDir temp;
    std::string cwd;
    std::string root;
    std::string shown;
    int runs = 0;
};

TEST_F(OwnFiles, ALinkUnderEveryNameInBothFoldersLeavesWhatItLeadsToAndStays) {
    const std::string kept = LocalAppData() + "plomak\\";
    MakeFolders(kept.substr(0, kept.size() - 1));
    MakeFolders(RoamingAppData().substr(0, RoamingAppData().size() - 1));
    const std::string local = OnDisk(kept.substr(0, kept.size() - 1)) + "\\";
    const std::string roaming = OnDisk(RoamingAppData().substr(0, RoamingAppData().size() - 1)) + "\\";
    // Every name the program gives a file of its own in either folder.
    const std::vector<std::string> names = {
        local + KeptWalkFileName(root),          local + "0123456789abcdef.walk",
        local + KeptWalkTemporaryName(0x1234),   roaming + "plomak.001",
        roaming + "plomak.002",                  roaming + "plomak-0000abcd.tmp",
        roaming + "plomak.lock",
    };
    DebugOutput notes;
    for (const LinkKind kind : {LinkKind::ToFile, LinkKind::ToFolder, LinkKind::LeadingNowhere, LinkKind::Junction}) {
        SCOPED_TRACE(testfiles::LinkKindName(kind));
        const std::string user = temp.Sub("user " + std::to_string(static_cast<int>(kind)), true);
        std::vector<std::string> targets;
        std::vector<std::string> before;
        bool made = true;
        for (size_t i = 0; i < names.size() && made; ++i) {
            targets.push_back(user + "\\target " + std::to_string(i));
            made = testfiles::MakeLink(kind, names[i], targets.back());
            before.push_back(testfiles::Fingerprint(targets.back()));
        }
        if (!made) {
            std::cout << testfiles::LinkKindName(kind) << ": this system makes none; not tried\n";
            continue;
        }
        notes.Mark();
        SearchOnce("o");
        const WalkNow expected = WalkAtTheClick(root, "o");
        EXPECT_EQ(shown, expected.count);
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            EXPECT_EQ(testfiles::Fingerprint(targets[i]), before[i]);
            EXPECT_TRUE(testfiles::LinkStillThere(kind, names[i], targets[i]));
            testfiles::RemoveLink(kind, names[i], targets[i]);
        }
        if (notes.Available() && kind != LinkKind::LeadingNowhere) {
            // A link that leads nowhere is no file Wine shows: an open of it finds nothing, as for no walk.
            EXPECT_NE(notes.SinceMark().find("plomak: kept walk ignored: its name holds no file of the program's own"),
                      std::string::npos)
                << notes.SinceMark();
        }
        ForgetKeptWalks();
        RemoveTree(RoamingAppData().substr(0, RoamingAppData().size() - 1));
        MakeFolders(kept.substr(0, kept.size() - 1));
        MakeFolders(RoamingAppData().substr(0, RoamingAppData().size() - 1));
    }
}

TEST_F(OwnFiles, AKeptWalksFolderThatIsALinkKeepsNothingWhereItLeads) {
    const std::string user = temp.Sub("user folder", true);
    ASSERT_TRUE(WriteFileBytes(user + "\\mine.txt", "the user's"));
    const std::string before = testfiles::Fingerprint(user);
    const std::string local = OnDisk(LocalAppData().substr(0, LocalAppData().size() - 1));
    testfiles::MakeUnixLink(local + "\\plomak", testfiles::UnixPath(user));
    DebugOutput notes;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        SearchOnce("o");
        EXPECT_EQ(shown, WalkAtTheClick(root, "o").count);
        EXPECT_EQ(testfiles::Fingerprint(user), before);
    }
    if (notes.Available()) {
        EXPECT_NE(notes.SinceMark().find("plomak: kept walks not used: their folder is "), std::string::npos)
            << notes.SinceMark();
    }
    testfiles::RemoveUnixLink(local + "\\plomak");
}

TEST_F(OwnFiles, WithoutTheCipherLibraryTheDebugOutputSaysSo) {
    DebugOutput notes;
    if (!notes.Available()) {
        GTEST_SKIP() << "the run's standard error is no file here";
    }
    SearchOnce("o", false);
    EXPECT_EQ(shown, WalkAtTheClick(root, "o").count);
    const std::string output = notes.SinceMark();
    EXPECT_NE(output.find("warn:debugstr:OutputDebugStringA \"plomak: cipher library not loaded: "), std::string::npos)
        << output;
    EXPECT_NE(output.find("AES256.DLL (error 126)"), std::string::npos) << output;
}

}  // namespace
