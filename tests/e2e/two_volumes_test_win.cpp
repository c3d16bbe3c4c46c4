// Two volumes in turn under one drive letter, whose folders have the same inode numbers and times
// and whose serial numbers differ (what a second stick with a copy of the tree gives): the real
// program's second run, on the second volume, does not take the first volume's kept walk, and
// shows the second's count. The script with_two_volumes.sh makes the images; the test mounts them
// (Wine runs a Unix program as the user the test runs as: root) and gives them a drive letter
// through Wine's mount manager, which reads a drive's serial number when the drive is defined.
#include "scan/kept_walk.h"
#include "tests/e2e/scenario_win.h"
#include "tests/e2e/walk_at_click_win.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "tests/scan/test_files_win.h"

#include <gtest/gtest.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace e2e;

// The request Wine's mount manager takes to give a drive letter to a Unix folder (what winecfg
// sends it), laid out as the mount manager reads it: no mount point removes the letter.
struct UnixDriveRequest {
    ULONG size;
    ULONG type;
    ULONG fileSystemType;
    DWORD serial;
    ULONGLONG unixDevice;
    WCHAR letter;
    USHORT mountPointOffset;
    USHORT deviceOffset;
    USHORT labelOffset;
};
constexpr DWORD kDefineUnixDrive = CTL_CODE(0x6D, 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

bool DefineDrive(char letter, const std::string& unixFolder) {
    std::vector<char> request(sizeof(UnixDriveRequest) + (unixFolder.empty() ? 0 : unixFolder.size() + 1));
    auto* drive = reinterpret_cast<UnixDriveRequest*>(request.data());
    drive->size = static_cast<ULONG>(request.size());
    drive->type = DRIVE_FIXED;
    drive->letter = static_cast<WCHAR>(letter);
    if (!unixFolder.empty()) {
        drive->mountPointOffset = sizeof(UnixDriveRequest);
        std::memcpy(request.data() + sizeof(UnixDriveRequest), unixFolder.c_str(), unixFolder.size() + 1);
    }
    HANDLE manager = CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (manager == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD returned = 0;
    const BOOL done = DeviceIoControl(manager, kDefineUnixDrive, request.data(), static_cast<DWORD>(request.size()),
                                      nullptr, 0, &returned, nullptr);
    CloseHandle(manager);
    return done;
}

// Runs a Unix shell command and waits until it has made the marker file (Wine starts a Unix
// program but cannot wait for it).
bool RunUnix(const std::string& command, const std::string& marker) {
    DeleteFileA(marker.c_str());
    if (!testfiles::StartUnixProgram("Z:\\bin\\sh -c \"" + command + " && touch '" + testfiles::UnixPath(marker) +
                                     "'\"")) {
        return false;
    }
    return WaitUntil([&] { return PathExists(marker); }, 20000, 20);
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    for (size_t from = 0;;) {
        const size_t colon = text.find(':', from);
        parts.push_back(text.substr(from, colon - from));
        if (colon == std::string::npos) {
            return parts;
        }
        from = colon + 1;
    }
}

char FreeLetter() {
    const DWORD used = GetLogicalDrives();
    for (char letter = 'v'; letter > 'd'; --letter) {
        if (!(used & (1u << (letter - 'a')))) {
            return letter;
        }
    }
    return 0;
}

TEST(TwoVolumes, TheSecondVolumeAtTheSamePlaceIsWalked) {
    const std::vector<std::string> images = Split(EnvironmentValue("PLOMAK_VOLUME_IMAGES"));
    if (images.size() != 3) {
        GTEST_SKIP() << "no loop images here (with_two_volumes.sh makes them as root)";
    }
    const std::string& mountPoint = images[2];
    const char letter = FreeLetter();
    ASSERT_NE(letter, 0);
    const std::string root = std::string(1, static_cast<char>(letter - 'a' + 'A')) + ":\\";
    TempDir temp;
    const std::string cwd = temp.Sub("cwd", true);
    playlisttest::PlaceLauncher(cwd);
    ForgetKeptWalks();
    const std::string marker = temp.Sub("mounted");
    std::vector<std::string> shown;
    std::vector<std::string> expected;
    for (size_t volume = 0; volume < 2; ++volume) {
        SCOPED_TRACE(volume == 0 ? "the first volume" : "the second volume");
        ASSERT_TRUE(RunUnix("mount -o loop '" + images[volume] + "' '" + mountPoint + "'", marker));
        // Defined again for each volume, as Windows mounts a stick anew: Wine's mount manager reads
        // the serial number then.
        ASSERT_TRUE(DefineDrive(letter, mountPoint));
        Program run(temp.Sub("bin"), ShortWaitProgramFolder());
        ASSERT_TRUE(run.PlaceCipherBeside());
        const std::string record = temp.Sub("record " + std::to_string(volume));
        ASSERT_TRUE(run.Start("\"" + root + "\"", cwd,
                              {{"PLOMAK_LAUNCHER_RECORD", record}, {"PLOMAK_TEST_REMOVAL_WAIT_MS", "200"}}));
        HWND dialog = WaitForReadyDialog(run.Pid(), kScenarioWait);
        ASSERT_NE(dialog, nullptr);
        if (volume == 0) {
            // Its walk ends in the dialog's idle time, and is kept for the next run.
            Sleep(1500);
        }
        TypeText("clip");
        ClickControl(dialog, IdSearch);
        // The count shows for a moment before the dialog goes (at once when nothing matched).
        std::string count;
        WaitUntil([&] {
            const std::string text = IsWindow(dialog) ? Control(dialog, IdCountLabel).text : std::string();
            if (text.find(" / ") != std::string::npos) {
                count = text;
            }
            return !count.empty() || !IsWindow(dialog);
        }, kScenarioWait, 5);
        shown.push_back(count);
        expected.push_back(WalkAtTheClick(root, "clip").count);
        EXPECT_TRUE(run.WaitExit(kScenarioWait));
        if (volume == 0) {
            // The first volume's walk is there for the second run to take, were it trusted.
            ASSERT_TRUE(PathExists(LocalAppData() + "plomak\\" + KeptWalkFileName(root)));
        }
        ASSERT_TRUE(RunUnix("umount '" + mountPoint + "'", marker));
    }
    DefineDrive(letter, "");
    // The two trees differ in the one name.
    EXPECT_NE(expected[0], expected[1]);
    EXPECT_EQ(shown, expected);
}

}  // namespace
