// A search in the real program with the test launcher in the current directory: the launcher
// gets the playlist path as its whole tail and reads exactly the playlist of the matches.
#include "tests/e2e/driver_win.h"
#include "tests/e2e/scenario_win.h"
#include "tests/playlist/playlist_reading.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "ui/main_dialog_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace e2e;

// The address form of a path whose bytes are ASCII letters, digits, "-._~", spaces and backslashes.
std::string PlainAddress(const std::string& path) {
    std::string address;
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (c == '\\') {
            address += '/';
        } else if (c == ' ') {
            address += "%20";
        } else {
            EXPECT_TRUE(isalnum(static_cast<unsigned char>(c)) || std::string("-._~").find(c) != std::string::npos ||
                        (c == ':' && i == 1))
                << "test folder holds a byte the helper does not escape: " << c;
            address += c;
        }
    }
    return address;
}

TEST(SearchE2ETest, LauncherGetsTheExactPlaylistAndTail) {
    TempDir temp;
    Program program(temp.Sub("Program Files\\plomak tools"));
    const std::string tree = temp.Sub("My Videos", true);
    for (const char* file : {"Summer trip\\beach day.mp4", "Caf\xE9 #1\\50% off BEACH.mkv", "beach.txt\\other.avi"}) {
        ASSERT_TRUE(WriteFileBytes(tree + "\\" + file, "x"));
    }
    const std::string cwd = temp.Sub("cwd", true);
    playlisttest::PlaceLauncher(cwd);
    const std::string record = temp.Sub("record");
    HWND dialog = StartWithRecord(program, tree + "\\", cwd, record);
    ASSERT_NE(dialog, nullptr);
    TypeText("Beach");
    ClickControl(dialog, IdSearch);

    ASSERT_TRUE(WaitUntil([&] { return PathExists(record + ".done"); }, 20000));
    EXPECT_EQ(ReadFileBytes(record + ".tail"), program.Folder() + "\\temp.m3u8");
    // Listing order: the folders sort as "CAF\xC9 #1" before "SUMMER TRIP".
    const std::string root = tree + "\\";
    EXPECT_EQ(ReadFileBytes(record + ".m3u8"),
              "#EXTM3U\r\n"
              "#EXTINF:-1," + root + "Caf\xC3\xA9 #1\\50% off BEACH.mkv\r\n"
              "file:///" + PlainAddress(root) + "Caf%C3%A9%20%231/50%25%20off%20BEACH.mkv\r\n"
              "#EXTINF:-1," + root + "Summer trip\\beach day.mp4\r\n"
              "file:///" + PlainAddress(root) + "Summer%20trip/beach%20day.mp4\r\n");
    EXPECT_EQ(Control(dialog, IdCountLabel).text, "2 / 3");
    // The dialog hides for the removal wait; the process need not be waited for.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(dialog); }, 5000));
    EXPECT_TRUE(program.Running());
    program.Kill();
}

std::string WithSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The folder as scripts and shells of other systems pass it, and from the root of the current
// drive: every entry of the playlist, on both of its lines, names a file that exists. The history
// finds the folder's record whichever separators it is given with.
TEST(SearchE2ETest, EveryFormOfTheFolderPlaysFilesThatExist) {
    TempDir temp;
    Program program(temp.Sub("program"));
    const SearchPlace place =
        PrepareSearchPlace(temp, "My Videos", {"Summer trip\\beach day.mp4", "beach.mkv", "x.avi"});
    // The scratch folder is on Z:, as is the current directory: there Windows' reading of "/x" (the
    // current drive's root) and Wine's (the Unix root) are one folder.
    ASSERT_EQ(place.tree.substr(0, 3), "Z:\\");
    const std::string rootRelative = place.tree.substr(2);
    struct Row {
        std::string folder;
        std::vector<std::string> offered;  // what the history offers before the search
    } rows[] = {
        {WithSlashes(place.tree) + "/", {}},
        {rootRelative, {}},
        // The record the row before wrote, found with the other separator.
        {WithSlashes(rootRelative), {"beach"}},
        {"../My Videos", {}},
    };
    int run = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.folder);
        const std::string record = place.record + std::to_string(++run);
        HWND dialog = StartWithRecord(program, row.folder, place.cwd, record);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(OfferedTerms(dialog), row.offered);
        TypeText("beach");
        ClickControl(dialog, IdSearch);
        ASSERT_TRUE(WaitUntil([&] { return PathExists(record + ".done"); }, 20000));
        EXPECT_EQ(Control(dialog, IdCountLabel).text, "2 / 3");
        std::string tail;
        const std::vector<std::string> lines = playlistreading::CrlfLines(ReadFileBytes(record + ".m3u8"), &tail);
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], "#EXTM3U");
        for (size_t i = 1; i + 1 < lines.size(); i += 2) {
            const std::string title = lines[i].substr(std::string("#EXTINF:-1,").size());
            std::string address = playlistreading::DecodeAddress(lines[i + 1]);
            std::replace(address.begin(), address.end(), '/', '\\');
            EXPECT_EQ(title.substr(0, place.tree.size() + 1), place.tree + "\\") << title;
            EXPECT_TRUE(PathExists(title)) << title;
            EXPECT_EQ(address, title);
        }
        program.Kill();
    }
}

}  // namespace
