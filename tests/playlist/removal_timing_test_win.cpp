// RemovePlaylist with the timings it ships with: the 45 s wait, then deletes 500 ms apart.
#include "base/shared_state.h"
#include "playlist/playlist_win.h"
#include "scan/scan_win.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "tests/scan/test_files_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>

namespace {

using namespace testfiles;
using namespace playlisttest;

// Notes, from another thread, when the playlist disappears and when its holder let it go.
class Watch {
public:
    Watch(std::string path, std::string releasedMarker)
        : path_(std::move(path)), marker_(std::move(releasedMarker)), start_(GetTickCount()), thread_([this] { Run(); }) {}
    ~Watch() {
        stop_ = true;
        Join();
    }
    DWORD Start() const { return start_; }
    // Both from the start of the watch.
    DWORD VanishedAfter() {
        Join();
        return vanishedAfter_;
    }
    DWORD ReleasedAfter() {
        Join();
        return releasedAfter_;
    }

private:
    void Run() {
        while (!stop_ && GetFileAttributesA(path_.c_str()) != INVALID_FILE_ATTRIBUTES) {
            NoteRelease();
            Sleep(5);
        }
        vanishedAfter_ = GetTickCount() - start_;
        // The delete may follow the release within one look: the mark, written before the release,
        // is there by then, and the release is no later than the vanishing.
        NoteRelease();
    }
    void NoteRelease() {
        if (!releasedAfter_ && !marker_.empty() && GetFileAttributesA(marker_.c_str()) != INVALID_FILE_ATTRIBUTES) {
            releasedAfter_ = GetTickCount() - start_;
        }
    }
    void Join() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    std::string path_;
    std::string marker_;
    DWORD start_;
    std::atomic<bool> stop_{false};
    DWORD vanishedAfter_ = 0;
    DWORD releasedAfter_ = 0;
    std::thread thread_;
};

void RemoveAndMeasure(int holdMs) {
    const std::string base = FreshFolder("timing " + std::to_string(holdMs));
    SetMatches("C:\\", {"x.mp4"});
    Playlist playlist = WritePlaylist(SearchRoot, MatchList);
    ASSERT_TRUE(playlist);
    const std::string path = playlist.path;
    PROCESS_INFORMATION process{};
    if (holdMs > 0) {
        ConfigureLauncher(base + "\\record", holdMs);
        std::string command = "\"" PLOMAK_LAUNCHER_EXE "\" " + path;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                   &process));
        CloseHandle(process.hThread);
        ASSERT_TRUE(WaitForFile(base + "\\record.done", 20000));
    }
    Watch watch(path, holdMs > 0 ? base + "\\record.released" : "");
    RemovePlaylist(std::move(playlist));
    const DWORD returnedAfter = GetTickCount() - watch.Start();
    const DWORD vanishedAfter = watch.VanishedAfter();
    if (holdMs == 0) {
        EXPECT_GE(vanishedAfter, 44900u);
        EXPECT_LT(vanishedAfter, 45400u);
    } else {
        const DWORD releasedAfter = watch.ReleasedAfter();
        ASSERT_GT(releasedAfter, 45000u) << "released before the first delete";
        EXPECT_GE(vanishedAfter + 20, releasedAfter);
        EXPECT_LT(vanishedAfter, releasedAfter + 600);
    }
    // The existence test follows a 500 ms wait after the delete that worked.
    EXPECT_GE(returnedAfter, vanishedAfter + 450);
    EXPECT_LT(returnedAfter, vanishedAfter + 1000);
    if (process.hProcess) {
        WaitForSingleObject(process.hProcess, 10000);
        CloseHandle(process.hProcess);
    }
}

TEST(RemovalTimingTest, DeletedAt45SecondsWhenNobodyHoldsIt) { RemoveAndMeasure(0); }

// Held past the 45 s mark (the hold runs from just before the wait): deleted within 500 ms of the release.
TEST(RemovalTimingTest, DeletedWithinHalfASecondOfTheRelease) { RemoveAndMeasure(50000); }

// A player that holds the playlist for 3 minutes; only in the slow suite.
TEST(RemovalTimingTest, DISABLED_HeldThreeMinutes) { RemoveAndMeasure(180000); }

}  // namespace
