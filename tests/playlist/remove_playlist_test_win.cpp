// RemovePlaylist under Wine with short waits: who holds the playlist, what cannot be deleted, and
// what is not this run's.
#include "base/shared_state.h"
#include "base/handle_win.h"
#include "playlist/playlist_win.h"
#include "scan/scan_win.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "tests/scan/test_files_win.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using namespace testfiles;
using namespace playlisttest;

// A launcher started directly, holding the playlist; ended by its handle at the end of the test.
class Holder {
public:
    Holder(const std::string& recordBase, int holdMs, const std::string& playlistPath) {
        ConfigureLauncher(recordBase, holdMs);
        std::string command = "\"" PLOMAK_LAUNCHER_EXE "\" " + playlistPath;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
            CloseHandle(process_.hThread);
        }
        WaitForFile(recordBase + ".done", 20000);
    }
    ~Holder() {
        if (process_.hProcess) {
            TerminateProcess(process_.hProcess, 0);
            WaitForSingleObject(process_.hProcess, 10000);
            CloseHandle(process_.hProcess);
        }
    }

private:
    PROCESS_INFORMATION process_{};
};

TEST(RemovePlaylistTest, WaitsDeletesRetriesAndGivesUp) {
    constexpr RemovalTimings kShort{300, 100, 20};
    struct Row {
        const char* what;
        bool written;
        DWORD attributes;
        int holdMs;
        bool gone;
        DWORD atLeastMs;
        DWORD belowMs;
    } rows[] = {
        {"nobody holds it", true, FILE_ATTRIBUTE_NORMAL, 0, true, 370, 1500},
        {"never written", false, FILE_ATTRIBUTE_NORMAL, 0, true, 370, 1500},
        {"held for 2 s", true, FILE_ATTRIBUTE_NORMAL, 2000, true, 1000, 3500},
        // Waiting cannot make these deletable: the loop ends at its first test.
        {"hidden", true, FILE_ATTRIBUTE_HIDDEN, 0, false, 370, 1500},
        {"read-only", true, FILE_ATTRIBUTE_READONLY, 0, false, 370, 1500},
        {"system", true, FILE_ATTRIBUTE_SYSTEM, 0, false, 370, 1500},
        // Held for longer than the bound: 20 deletes, then the end.
        {"held past the bound", true, FILE_ATTRIBUTE_NORMAL, 60000, false, 2300, 6000},
    };
    const std::string base = FreshFolder("remove");
    const std::string path = ExecutableFolder() + "temp.m3u8";
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DeleteLeftoverPlaylists();
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
        Playlist playlist;
        if (row.written) {
            SetMatches("C:\\", {"x.mp4"});
            playlist = WritePlaylist(SearchRoot, MatchList);
            ASSERT_TRUE(playlist);
            ASSERT_EQ(playlist.path, path);
            SetFileAttributesA(path.c_str(), row.attributes);
        }
        Holder* holder =
            row.holdMs > 0 ? new Holder(base + "\\record" + std::to_string(n++), row.holdMs, path) : nullptr;
        const DWORD start = GetTickCount();
        RemovePlaylistWith(std::move(playlist), kShort);
        const DWORD took = GetTickCount() - start;
        delete holder;
        EXPECT_EQ(GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES, row.gone);
        EXPECT_GE(took, row.atLeastMs);
        EXPECT_LT(took, row.belowMs);
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
    }
}

// Only this run's playlist goes: a file under the first name that another holds while this run
// writes under the next, or one this run did not write at all, stays as it is.
TEST(RemovePlaylistTest, LeavesWhatIsNotItsOwn) {
    constexpr RemovalTimings kShort{300, 100, 20};
    const std::string first = ExecutableFolder() + "temp.m3u8";
    const std::string second = ExecutableFolder() + "temp (2).m3u8";
    const std::string others = "#EXTM3U\r\n#EXTINF:-1,C:\\theirs.mp4\r\nfile:///C:/theirs.mp4\r\n";
    struct Row {
        const char* what;
        bool heldWhileWriting;
        bool writes;
    } rows[] = {
        {"this run wrote nothing", false, false},
        {"another holds the first name", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DeleteLeftoverPlaylists();
        MakeFile(first, others);
        Playlist playlist;
        {
            // As a player of another run holds it: reading, sharing reading only.
            UniqueFile other(row.heldWhileWriting ? CreateFileA(first.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                                OPEN_EXISTING, 0, nullptr)
                                                  : INVALID_HANDLE_VALUE);
            if (row.writes) {
                SetMatches("C:\\", {"mine.mp4"});
                playlist = WritePlaylist(SearchRoot, MatchList);
                ASSERT_TRUE(playlist);
                EXPECT_EQ(playlist.path, second);
                EXPECT_EQ(ReadFileBytes(second), "#EXTM3U\r\n#EXTINF:-1,C:\\mine.mp4\r\nfile:///C:/mine.mp4\r\n");
            }
        }
        const DWORD start = GetTickCount();
        RemovePlaylistWith(std::move(playlist), kShort);
        EXPECT_LT(GetTickCount() - start, 1500u);
        EXPECT_EQ(ReadFileBytes(first), others);
        EXPECT_FALSE(e2e::PathExists(second));
        DeleteFileA(first.c_str());
    }
}

}  // namespace
