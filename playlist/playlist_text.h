#pragma once
// The text of the playlist handed to the player: extended M3U in UTF-8, each match as a title line
// with its Windows path and a file address on the line below. Uses no process-wide variables.
#include "base/path.h"
#include "scan/path_store.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The first line; no byte-order mark before it.
constexpr std::string_view kPlaylistHeader = "#EXTM3U\r\n";

// The searched folder as the playlist names its files.
struct PlaylistFolder {
    // Absolute, in the ordinary form: "\\" between names ("/" taken for it), no "." or ".." name,
    // exactly one trailing backslash. "\\?\Z:\x\" gives "Z:\x\", "\\?\UNC\server\share\" gives
    // "\\server\share\"; any other folder is AbsoluteFolder's (base/path.h) of it. ANSI bytes.
    std::string path;
    std::string utf8;  // path in UTF-8
    // The file address of path, ending in "/": "file:///Z:/x/"; "file://server/share/" for a share
    // given as "\\?\UNC\server\share\" (the form with the server as the address's host), and
    // "file://///server/share/" for one given as "\\server\share\", as it has always been written.
    std::string address;
    // A name in path is one the system trims (HasNameTheSystemTrims, base/path.h).
    bool trims = false;
};

// With no currentDirectory a relative folder stays relative.
PlaylistFolder PlaylistFolderOf(std::string_view searchRoot, std::string_view currentDirectory = {});

// "file:///" and the UTF-8 path with "\" as "/" and every byte but the unreserved letters, digits,
// "-._~", "/" and the colon after a drive letter written as "%" and two upper-case hex digits.
std::string FileUri(std::string_view utf8Path);

// The two lines of one match below the folder; entry is ANSI bytes, written as UTF-8. A path with
// a name the system trims is written on both lines in the "\\?\" form ("\\?\Z:\x.\a.mp3",
// "\\?\UNC\server\share\x.\a.mp3"), which a player opens as it is: a file address would keep the
// dot, but a player turns it back into a plain path, which the system cuts.
void AppendPlaylistEntry(std::string& out, const PlaylistFolder& folder, std::string_view entry);

// The playlist of the entries below the searched folder (a relative one taken from
// currentDirectory), handed to write in order in pieces of at least pieceBytes (the last one may be
// shorter), so that a long list is never held whole. Stops at the first piece that write refuses;
// true when write took every piece.
bool EmitPlaylist(std::string_view searchRoot, const PathStore& entries, size_t pieceBytes,
                  const std::function<bool(std::string_view)>& write, std::string_view currentDirectory = {});

// The whole playlist of the entries below the searched folder, in one text.
std::string PlaylistText(std::string_view searchRoot, const PathStore& entries,
                         std::string_view currentDirectory = {});
