// LaunchPlayer without vlcrun.exe in the current directory: the shell opens the playlist with the
// program registered for ".m3u8", or with nothing when none is. Changes the prefix's registry, so
// it runs under a lock of its own.
#include "playlist/playlist_win.h"
#include "scan/scan_win.h"
#include "base/shared_state.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "tests/scan/test_files_win.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testfiles;
using namespace playlisttest;

const char kExtensionKey[] = ".m3u8";
const char kTypeKey[] = "plomak.testplaylist";

// Sets the key's default value, which is what a null value name means. The size counts the
// terminating null, as REG_SZ data must. A failed assertion returns from this helper only, and the
// calling test goes on.
void SetValue(const std::string& key, const std::string& value) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(handle);
}

// Runs before and after each test; the results are ignored because the keys may not exist.
void RemoveAssociation() {
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kTypeKey);
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kExtensionKey);
}

class ShellAssociationTest : public ::testing::Test {
protected:
    void SetUp() override {
        RemoveAssociation();
        base_ = FreshFolder("association");
        MakeFolder(base_ + "\\cwd");
        previous_.resize(MAX_PATH);
        // The first resize makes room; the call returns the length without the null, and this cuts
        // the text to it.
        previous_.resize(GetCurrentDirectoryA(MAX_PATH, previous_.data()));
        // This folder stays without vlcrun.exe, which is what sends the launch to the shell.
        SetCurrentDirectoryA((base_ + "\\cwd").c_str());
        SearchRoot = "C:\\";
        MatchList.Clear();
        MatchList.Append("x.mp4");
        playlist_ = WritePlaylist(SearchRoot, MatchList);
    }
    void TearDown() override {
        SetCurrentDirectoryA(previous_.c_str());
        RemoveAssociation();
        // The hold goes before the delete, which it would otherwise block.
        playlist_ = Playlist{};
        DeleteLeftoverPlaylists();
    }
    Playlist playlist_;
    std::string base_;
    std::string previous_;
};

TEST_F(ShellAssociationTest, VlcrunBesideTheExecutableIsNotUsedTheShellOpensThePlaylist) {
    PlaceLauncher(base_, "associated.exe");
    // vlcrun.exe only beside the executable, not in the current directory.
    PlaceLauncher(ExecutableFolder().substr(0, ExecutableFolder().size() - 1));
    ConfigureLauncher(base_ + "\\record");
    // The shell follows two steps: the extension's default value names the type, and the type's
    // open command names the program, with %1 replaced by the playlist path.
    SetValue(kExtensionKey, "plomak.testplaylist");
    SetValue(std::string(kTypeKey) + "\\shell\\open\\command", "\"" + base_ + "\\associated.exe\" \"%1\"");
    LaunchPlayer(playlist_);
    ASSERT_TRUE(WaitForFile(base_ + "\\record.done", 20000));
    // The quotes come from the registered command, so they show the shell started the program; a
    // direct start of vlcrun.exe passes the bare path.
    EXPECT_EQ(ReadFileBytes(base_ + "\\record.tail"), "\"" + playlist_.path + "\"");
    EXPECT_EQ(ReadFileBytes(base_ + "\\record.m3u8"), ReadFileBytes(playlist_.path));
    ASSERT_TRUE(WaitForFile(base_ + "\\record.released", 20000));
    // TearDown does not remove this copy.
    DeleteFileA((ExecutableFolder() + "vlcrun.exe").c_str());
}

TEST_F(ShellAssociationTest, NoLauncherAndNoAssociationStartsNothingAndReturns) {
    ConfigureLauncher(base_ + "\\record");
    const DWORD start = GetTickCount();
    LaunchPlayer(playlist_);
    EXPECT_LT(GetTickCount() - start, 10000u);
    // Gives a launcher started late time to show itself: it writes .tail before anything else.
    Sleep(1000);
    EXPECT_EQ(GetFileAttributesA((base_ + "\\record.tail").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
