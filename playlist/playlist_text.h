#pragma once
// The text of the playlist handed to the player: extended M3U in UTF-8, each match as a title line
// with its Windows path and a file address on the line below.
#include "scan/path_store.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The first line; no byte-order mark before it.
constexpr std::string_view kPlaylistHeader = "#EXTM3U\r\n";

// The searched folder with its trailing backslashes replaced by exactly one.
std::string PlaylistFolderPrefix(std::string_view searchRoot);

// "file:///" and the UTF-8 path with "\" as "/" and every byte but the unreserved letters, digits,
// "-._~", "/" and the colon after a drive letter written as "%" and two upper-case hex digits.
std::string FileUri(std::string_view utf8Path);

// The two lines of one match: folderPrefix + entry are ANSI bytes, written as UTF-8.
void AppendPlaylistEntry(std::string& out, std::string_view folderPrefix, std::string_view entry);

// The playlist of the entries below the searched folder, handed to write in order in pieces of at
// least pieceBytes (the last one may be shorter), so that a long list is never held whole. Stops
// at the first piece that write refuses; true when write took every piece.
bool EmitPlaylist(std::string_view searchRoot, const PathStore& entries, size_t pieceBytes,
                  const std::function<bool(std::string_view)>& write);

// The whole playlist of the entries below the searched folder, in one text.
std::string PlaylistText(std::string_view searchRoot, const PathStore& entries);
