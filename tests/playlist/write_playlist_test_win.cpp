// WritePlaylist under Wine: the bytes at PlaylistPath, what becomes of a file already there, and a
// read-back of the playlist the way a player reads it.
#include "base/handle_win.h"
#include "base/shared_state.h"
#include "playlist/playlist_win.h"
#include "scan/folder_walk_win.h"
#include "scan/scan_win.h"
#include "tests/playlist/playlist_reading.h"
#include "tests/playlist/playlist_test_support_win.h"
#include "tests/scan/test_files_win.h"
#include "ui/scanning_state_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testfiles;
using playlisttest::SetMatches;

// Each test sets the global SearchRoot and MatchList, by SetMatches or by a real scan, calls
// WritePlaylist on them and checks what is on disk. A Playlist holds its file against deletion for
// as long as it lives, so the tests assign an empty one before they expect DeleteLeftoverPlaylists
// to remove the file. They share the executable's folder and the same names in it, so each one
// clears up what it put there. FromUtf8, OpensAsFile, LocationOf and BytesAt play the part of the
// player: they turn the lines of an entry into a wide path and open it.
TEST(WritePlaylistTest, ExactBytesBesideTheExecutable) {
    // The test directory is a Unix path, which Wine shows under drive Z:. "/build/tests" becomes
    // "Z:\build\tests\", with the closing backslash that lets a file name be appended directly.
    std::string expectedFolder = "Z:" PLOMAK_TEST_DIR "/";
    for (char& c : expectedFolder) {
        c = c == '/' ? '\\' : c;
    }
    // Compared without regard to case, since Windows paths do not distinguish it.
    EXPECT_EQ(_stricmp(ExecutableFolder().c_str(), expectedFolder.c_str()), 0) << ExecutableFolder();
    EXPECT_EQ(PlaylistPath(), ExecutableFolder() + "temp.m3u8");

    // The single byte E9 is an accented letter in the ANSI code page. It has to come out as the
    // UTF-8 pair C3 A9 in the title and as %C3%A9 in the address.
    SetMatches("D:\\My Videos\\", {"Summer trip\\beach day.mp4", "Caf\xE9\\50% off #2.mp4"});
    Playlist playlist = WritePlaylist(SearchRoot, MatchList);
    // The title keeps the path readable, while the address escapes what a URL would misread: "50%
    // off #2.mp4" becomes "50%25%20off%20%232.mp4". A bare # would begin a fragment and a bare %
    // an escape.
    EXPECT_EQ(ReadFileBytes(playlist.path),
              "#EXTM3U\r\n"
              "#EXTINF:-1,D:\\My Videos\\Summer trip\\beach day.mp4\r\n"
              "file:///D:/My%20Videos/Summer%20trip/beach%20day.mp4\r\n"
              "#EXTINF:-1,D:\\My Videos\\Caf\xC3\xA9\\50% off #2.mp4\r\n"
              "file:///D:/My%20Videos/Caf%C3%A9/50%25%20off%20%232.mp4\r\n");
    playlist = Playlist{};
    DeleteLeftoverPlaylists();
    EXPECT_EQ(GetFileAttributesA(PlaylistPath().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(WritePlaylistTest, FileAlreadyThere) {
    const std::string fresh = "#EXTM3U\r\n#EXTINF:-1,C:\\x.mp4\r\nfile:///C:/x.mp4\r\n";
    // Far longer than the 48 bytes of fresh, so a file that was overwritten but not cut to its new
    // length would still end in a run of 'o'.
    const std::string old(10000, 'o');
    struct Row {
        const char* what;
        // Hidden is a case of its own because CreateFile with CREATE_ALWAYS is refused on a hidden
        // file unless the hidden attribute is passed too.
        DWORD attributes;
        bool heldOpen;
        std::string expected;
        // Whether DeleteLeftoverPlaylists removes the file. The held row expects true although the
        // file still contains the old bytes: deletion does not depend on the content being a
        // playlist.
        bool deletedAfter;
    } rows[] = {
        {"longer file", FILE_ATTRIBUTE_NORMAL, false, fresh, true},
        {"hidden file", FILE_ATTRIBUTE_HIDDEN, false, fresh, false},
        {"held open without sharing", FILE_ATTRIBUTE_NORMAL, true, old, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = PlaylistPath();
        // A file left hidden by an interrupted run would get in the way of MakeFile. When there is
        // no file, the call fails without effect.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        MakeFile(path, old);
        SetFileAttributesA(path.c_str(), row.attributes);
        // Share mode 0 refuses every other open of the file, so WritePlaylist cannot replace its
        // bytes.
        HANDLE holder = row.heldOpen ? CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)
                                     : INVALID_HANDLE_VALUE;
        SetMatches("C:\\", {"x.mp4"});
        Playlist playlist = WritePlaylist(SearchRoot, MatchList);
        // Closed before the read below, which the exclusive handle would refuse as well.
        if (holder != INVALID_HANDLE_VALUE) {
            CloseHandle(holder);
        }
        EXPECT_EQ(ReadFileBytes(path), row.expected);
        // Only an ordinary file is deleted.
        playlist = Playlist{};
        DeleteLeftoverPlaylists();
        EXPECT_EQ(GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES, row.deletedAfter);
        // The hidden file is still there at this point, and the next row must start without it.
        // For the rows already deleted both calls simply fail.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
    }
}

// UTF-8 text to the system's wide text; false when it is not valid UTF-8.
bool FromUtf8(const std::string& text, std::wstring& wide) {
    // The first call only measures, in UTF-16 units. MB_ERR_INVALID_CHARS makes it return 0 for
    // malformed bytes instead of substituting a character. Empty text also gives 0, so it counts
    // as not valid.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0);
    if (length <= 0) {
        return false;
    }
    wide.assign(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return true;
}

// A folder does not pass, because CreateFileW opens one only with FILE_FLAG_BACKUP_SEMANTICS.
bool OpensAsFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

TEST(WritePlaylistTest, PlayerOpensEveryEntryWhateverItsName) {
    // Every byte a Windows name may hold, spread over names that end in an extension.
    const std::string allowed = playlistreading::AllowedNameBytes();
    const std::string root = FreshFolder("every name") + "\\";
    std::vector<std::string> files;
    // Each name takes the next 24 bytes, the last one whatever remains: 100 bytes would give four
    // names of 24 and one of 4.
    for (size_t start = 0; start < allowed.size(); start += 24) {
        files.push_back("#[x] 100% & more\\" + allowed.substr(start, 24) + ".wav");
    }
    files.push_back("50% off #2.mp4");
    // %AB looks like an escape already. Unless its percent sign is written as %25, a player would
    // decode it to the single byte AB.
    files.push_back("100%AB.mp3");
    for (const std::string& file : files) {
        MakeFile(root + file, "RIFF");
    }
    // The scan takes the place of SetMatches here, so the globals are reset by hand. Entries left
    // in ScanList by an earlier test would upset the count below.
    SearchRoot = root;
    ScanList.Clear();
    StopRequested = false;
    ScanFolder(root, ScanList, PumpDuringScan);
    FilterByTerm("");
    ASSERT_EQ(MatchCount(), static_cast<int>(files.size()));
    Playlist playlist = WritePlaylist(SearchRoot, MatchList);
    const std::string text = ReadFileBytes(playlist.path);
    ASSERT_EQ(text.substr(0, 9), "#EXTM3U\r\n");

    std::string tail;
    const std::vector<std::string> lines = playlistreading::CrlfLines(text, &tail);
    EXPECT_EQ(tail, "");
    ASSERT_EQ(lines.size(), 1 + 2 * files.size());
    for (size_t i = 1; i + 1 < lines.size(); i += 2) {
        SCOPED_TRACE(lines[i]);
        ASSERT_EQ(lines[i].rfind("#EXTINF:-1,", 0), 0u);
        std::wstring title;
        ASSERT_TRUE(FromUtf8(lines[i].substr(11), title)) << "title is not UTF-8";
        EXPECT_TRUE(OpensAsFile(title));

        const std::string& address = lines[i + 1];
        // Where char is signed, bytes from 0x80 up are negative and fail c > ' ', so raw UTF-8 is
        // rejected along with spaces and control characters.
        for (char c : address) {
            ASSERT_TRUE(c > ' ' && c < 0x7F && c != '#' && c != '[' && c != ']') << "raw byte " << int(c);
        }
        std::string decoded = playlistreading::DecodeAddress(address);
        ASSERT_FALSE(decoded.empty()) << "not a file address";
        for (char& c : decoded) {
            c = c == '/' ? '\\' : c;
        }
        std::wstring path;
        ASSERT_TRUE(FromUtf8(decoded, path)) << "address is not UTF-8";
        EXPECT_EQ(path, title);
        EXPECT_TRUE(OpensAsFile(path));
    }
    playlist = Playlist{};
    DeleteLeftoverPlaylists();
}

// The path a player takes from an entry's second line: a file address decoded, or the line itself.
std::wstring LocationOf(const std::string& line) {
    std::string path = line;
    if (line.rfind("file:", 0) == 0) {
        path = playlistreading::DecodeAddress(line);
        for (char& c : path) {
            c = c == '/' ? '\\' : c;
        }
    }
    std::wstring wide;
    // Text that is not UTF-8 gives an empty path, which opens nothing and so shows up in BytesAt
    // as "(cannot open)".
    return FromUtf8(path, wide) ? wide : std::wstring();
}

std::string BytesAt(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return "(cannot open)";
    }
    // Room enough for the few bytes these files hold; anything past 256 would be cut off.
    std::string bytes(256, '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
}

// Folders and files whose names end in a dot or a space beside the ones the system would trim them
// to, below a folder given in the ordinary form, in the "\\?\" form and relative to the current
// directory: what a player opens from each entry is that entry's own file.
TEST(WritePlaylistTest, EachEntryOpensItsOwnFileWhateverTheRootsFormAndTheNamesEnd) {
    const std::string base = FreshFolder("odd ends");
    const std::string tree = base + "\\tree";
    struct File {
        std::string entry;
        // Different for every file, so that opening a neighbour is noticed: if "Album.\a.wav" were
        // trimmed to "Album\a.wav", it would read "plain" instead of "one dot".
        std::string bytes;
    } files[] = {
        {"Album\\a.wav", "plain"}, {"Album.\\a.wav", "one dot"}, {"Album..\\a.wav", "two dots"},
        {"Album \\a.wav", "space"}, {"x\\song", "song"},          {"x\\song.", "song dot"},
        {"x\\song ", "song space"},
    };
    for (const File& file : files) {
        MakeFile(tree + "\\" + file.entry, file.bytes);
    }
    // The relative roots below depend on the current directory, which belongs to the whole
    // process, so it is put back at the end.
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(base.c_str()));
    struct Row {
        std::string root;
        std::string below;  // the folder of the entries below tree
    } rows[] = {
        {tree + "\\", ""},
        {"\\\\?\\" + tree + "\\", ""},
        {"tree\\", ""},
        {".\\tree\\x\\..\\", ""},
        {"\\\\?\\" + tree + "\\Album.\\", "Album.\\"},
        {"tree\\Album.\\", "Album.\\"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.root);
        std::vector<std::string> entries;
        std::vector<std::string> expected;
        for (const File& file : files) {
            // An empty below takes all the files. "Album.\" takes only "Album.\a.wav", as entry
            // "a.wav"; "Album..\a.wav" differs at the seventh character.
            if (file.entry.rfind(row.below, 0) == 0) {
                entries.push_back(file.entry.substr(row.below.size()));
                expected.push_back(file.bytes);
            }
        }
        SetMatches(row.root, entries);
        Playlist playlist = WritePlaylist(SearchRoot, MatchList);
        ASSERT_TRUE(playlist);
        std::string tail;
        const std::vector<std::string> lines = playlistreading::CrlfLines(ReadFileBytes(playlist.path), &tail);
        ASSERT_EQ(lines.size(), 1 + 2 * entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(lines[2 + 2 * i]);
            const std::wstring location = LocationOf(lines[2 + 2 * i]);
            EXPECT_EQ(BytesAt(location), expected[i]);
            std::wstring title;
            ASSERT_TRUE(FromUtf8(lines[1 + 2 * i].substr(11), title));
            EXPECT_EQ(title, location);
        }
        playlist = Playlist{};
        DeleteLeftoverPlaylists();
    }
    SetCurrentDirectoryA(previous);
}


// What stands under the first name and is not a file this run may write: the playlist goes under
// the next name, and what stood there stays as it was, after the start-up deletion too.
TEST(WritePlaylistTest, FirstNameThatIsNoPlaylistOfOurs) {
    const std::string fresh = "#EXTM3U\r\n#EXTINF:-1,C:\\x.mp4\r\nfile:///C:/x.mp4\r\n";
    const std::string first = ExecutableFolder() + "temp.m3u8";
    const std::string second = ExecutableFolder() + "temp (2).m3u8";
    const std::string base = FreshFolder("not ours");
    const std::string target = base + "\\precious.txt";
    MakeFolder(base + "\\a folder");
    enum Kind { Folder, ReadOnly, LinkToFile, LinkToFolder, HardLink };
    struct Row {
        const char* what;
        Kind kind;
    } rows[] = {
        {"a folder", Folder},
        {"a read-only file", ReadOnly},
        {"a link to a file", LinkToFile},
        {"a link to a folder", LinkToFolder},
        {"another name of a file", HardLink},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DeleteLeftoverPlaylists();
        // Written anew for each row, so that damage done in one row does not carry over to the
        // next.
        MakeFile(target, "precious");
        switch (row.kind) {
        case Folder:
            MakeFolder(first);
            // Content inside the folder shows whether the start-up deletion emptied it.
            MakeFile(first + "\\inside.txt", "inside");
            break;
        case ReadOnly:
            MakeFile(first, "old");
            SetFileAttributesA(first.c_str(), FILE_ATTRIBUTE_READONLY);
            break;
        case LinkToFile:
            MakeUnixLink(first, UnixPath(target));
            break;
        case LinkToFolder:
            MakeUnixLink(first, UnixPath(base + "\\a folder"));
            break;
        case HardLink:
            // Both names now lead to one file whose attributes are ordinary. Writing the playlist
            // through the first name would overwrite precious.txt.
            ASSERT_TRUE(CreateHardLinkA(first.c_str(), target.c_str(), nullptr));
            break;
        }
        // Taken before the write and compared after the deletion. Had the entry been removed, the
        // later call would return INVALID_FILE_ATTRIBUTES.
        const DWORD attributes = GetFileAttributesA(first.c_str());
        SetMatches("C:\\", {"x.mp4"});
        Playlist playlist = WritePlaylist(SearchRoot, MatchList);
        ASSERT_TRUE(playlist);
        EXPECT_EQ(ReadFileBytes(target), "precious");
        EXPECT_EQ(playlist.path, second);
        EXPECT_EQ(ReadFileBytes(second), fresh);
        playlist = Playlist{};
        DeleteLeftoverPlaylists();
        EXPECT_FALSE(e2e::PathExists(second));
        EXPECT_EQ(GetFileAttributesA(first.c_str()), attributes);
        EXPECT_EQ(ReadFileBytes(target), "precious");
        if (row.kind == Folder) {
            EXPECT_EQ(ReadFileBytes(first + "\\inside.txt"), "inside");
            RemoveTree(first);
        } else if (row.kind == ReadOnly) {
            EXPECT_EQ(ReadFileBytes(first), "old");
            // DeleteFileA refuses a read-only file, so the attribute is cleared first.
            SetFileAttributesA(first.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(first.c_str());
        } else if (row.kind == HardLink) {
            DeleteFileA(first.c_str());
        } else {
            RemoveUnixLink(first);
        }
        // Anything left under the first name would spoil the next row's setup.
        ASSERT_FALSE(e2e::PathExists(first));
    }
}

// While this run holds its playlist, a player reads it whole, and what another copy of the program
// would do to the name fails: delete it, write into it, move another file over it. Once it is let
// go of, a later start deletes it.
TEST(WritePlaylistTest, HeldPlaylistIsReadByAnyoneAndTakenByNoOne) {
    DeleteLeftoverPlaylists();
    SetMatches("D:\\Clips\\", {"one.mp4", "two.mp4"});
    Playlist playlist = WritePlaylist(SearchRoot, MatchList);
    ASSERT_TRUE(playlist);
    const std::string path = playlist.path;
    ASSERT_EQ(path, ExecutableFolder() + "temp.m3u8");
    const std::string text = ReadFileBytes(path);
    EXPECT_EQ(text.substr(0, 9), "#EXTM3U\r\n");
    {
        // Sharing is checked both ways: a reader that shares reading only is refused while another
        // handle has write or delete access. The block closes this handle before the attempts
        // below, which it would otherwise block by itself.
        UniqueFile player(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_TRUE(player.valid()) << "a player sharing reading only cannot open it";
    }
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    // OPEN_ALWAYS would create a missing file, so a failure here comes from the hold and not from
    // the file being absent.
    UniqueFile writer(CreateFileA(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(writer.valid());
    const std::string other = ExecutableFolder() + "other.m3u8";
    MakeFile(other, "other");
    EXPECT_FALSE(MoveFileExA(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
    // The refused move leaves the source file where it was, beside the executable.
    DeleteFileA(other.c_str());
    EXPECT_EQ(ReadFileBytes(path), text);
    playlist = Playlist{};
    DeleteLeftoverPlaylists();
    EXPECT_FALSE(e2e::PathExists(path));
}

}  // namespace
