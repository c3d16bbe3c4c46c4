// LaunchPlayer under Wine with the test launcher standing in for vlcrun.exe.
#include "base/shared_state.h"
#include "playlist/playlist_win.h"
#include "scan/scan_win.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "tests/scan/test_files_win.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testfiles;
using namespace playlisttest;

// Changes the current directory for one scope, because a launch looks for vlcrun.exe there. The
// setting belongs to the whole process, so the scope is kept just around the launch.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::string& folder) {
        // Saved before the change, or the destructor would have nowhere to go back to.
        GetCurrentDirectoryA(MAX_PATH, previous_);
        SetCurrentDirectoryA(folder.c_str());
    }
    ~CurrentDirectory() { SetCurrentDirectoryA(previous_); }

private:
    char previous_[MAX_PATH] = {};
};

TEST(LaunchPlayerTest, LauncherInTheCurrentDirectoryGetsThePlaylistPathAsItsWholeTail) {
    const std::string base = FreshFolder("launch here");
    MakeFolder(base + "\\cwd");
    PlaceLauncher(base + "\\cwd");
    ConfigureLauncher(base + "\\record");
    SearchRoot = "C:\\Videos\\";
    // The list is shared state, so entries from an earlier test in this process must go first.
    MatchList.Clear();
    MatchList.Append("clip.avi");
    Playlist playlist = WritePlaylist(SearchRoot, MatchList);
    {
        CurrentDirectory here(base + "\\cwd");
        LaunchPlayer(playlist);
    }
    // The launcher writes .done after .tail and .m3u8, so this one wait covers both reads below.
    ASSERT_TRUE(WaitForFile(base + "\\record.done", 20000));
    EXPECT_EQ(ReadFileBytes(base + "\\record.tail"), playlist.path);
    // One match gives two lines: the Windows path after the comma, then the same path as an
    // address with forward slashes.
    EXPECT_EQ(ReadFileBytes(base + "\\record.m3u8"), "#EXTM3U\r\n#EXTINF:-1,C:\\Videos\\clip.avi\r\nfile:///C:/Videos/clip.avi\r\n");
    ASSERT_TRUE(WaitForFile(base + "\\record.released", 20000));
    // The playlist is held open through this object; the hold is dropped first so that the delete
    // can work.
    playlist = Playlist{};
    DeleteLeftoverPlaylists();
}

// A player gets the held playlist whether it opens it for reading or for reading and writing; one
// that shares it with nobody cannot open it while it is held.
TEST(LaunchPlayerTest, PlayerThatOpensForReadingAndWritingGetsTheHeldPlaylist) {
    struct Row {
        const char* open;
        // What .done must say. "exclusive" asks for no sharing, which clashes with the handle
        // already open on the playlist, so the launcher's open fails and it writes "unreadable".
        const char* done;
    } rows[] = {{"read", "read"}, {"read-write", "read"}, {"exclusive", "unreadable"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.open);
        // A folder for each row, so that a .done left by one row cannot end the next row's wait.
        const std::string base = FreshFolder(std::string("open ") + row.open);
        MakeFolder(base + "\\cwd");
        PlaceLauncher(base + "\\cwd");
        ConfigureLauncher(base + "\\record", 0, row.open);
        SetMatches("C:\\Videos\\", {"clip.avi"});
        Playlist playlist = WritePlaylist(SearchRoot, MatchList);
        ASSERT_TRUE(playlist);
        const std::string text = ReadFileBytes(playlist.path);
        {
            CurrentDirectory here(base + "\\cwd");
            LaunchPlayer(playlist);
        }
        ASSERT_TRUE(WaitForFile(base + "\\record.done", 20000));
        EXPECT_EQ(ReadFileBytes(base + "\\record.done"), row.done);
        // After a failed open the launcher writes no .m3u8 copy, so there is nothing to compare.
        if (std::string(row.done) == "read") {
            EXPECT_EQ(ReadFileBytes(base + "\\record.m3u8"), text);
        }
        ASSERT_TRUE(WaitForFile(base + "\\record.released", 20000));
        EXPECT_EQ(ReadFileBytes(playlist.path), text);
        // Copied out, because the reset on the next line empties the object.
        const std::string path = playlist.path;
        playlist = Playlist{};
        DeleteLeftoverPlaylists();
        EXPECT_FALSE(e2e::PathExists(path));
    }
}

TEST(LaunchPlayerTest, ExecutableFolderWithSpacesIsPassedUnquoted) {
    const std::string base = FreshFolder("launch spaces");
    const std::string tools = base + "\\Tools With Space";
    MakeFolder(tools);
    // The probe writes its playlist beside itself, so running a copy from this folder puts spaces
    // into the playlist path.
    ASSERT_TRUE(CopyFileA(PLOMAK_PROBE_EXE, (tools + "\\probe.exe").c_str(), FALSE));
    MakeFolder(base + "\\cwd");
    PlaceLauncher(base + "\\cwd");
    ConfigureLauncher(base + "\\record");
    MakeFile(base + "\\media\\beach day.mp4");
    MakeFile(base + "\\media\\other.mp4");

    std::string command = "\"" + tools + "\\probe.exe\" \"" + base + "\\media\" beach launch";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The probe starts in cwd, where vlcrun.exe lies, without moving this process. The null
    // environment block passes on this process's variables, from which the launcher takes its
    // settings.
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, (base + "\\cwd").c_str(),
                               &startup, &process));
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    ASSERT_TRUE(WaitForFile(base + "\\record.done", 20000));
    // The path arrives with its spaces and without quotes, since the launcher treats its whole
    // tail as the path.
    EXPECT_EQ(ReadFileBytes(base + "\\record.tail"), tools + "\\temp.m3u8");
    const std::string copy = ReadFileBytes(base + "\\record.m3u8");
    EXPECT_EQ(copy, ReadFileBytes(tools + "\\temp.m3u8"));
    // Position 0 means the copy starts with this text. The match stops after the drive, so how the
    // address writes the space in "beach day.mp4" is not tested here.
    EXPECT_EQ(copy.find("#EXTM3U\r\n#EXTINF:-1," + base + "\\media\\beach day.mp4\r\nfile:///Z:/"), 0u) << copy;
}

}  // namespace
