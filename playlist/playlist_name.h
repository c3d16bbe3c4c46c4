#pragma once
// The names a playlist file takes: "temp.m3u8", and while that one is taken, "temp (2).m3u8",
// "temp (3).m3u8" and on, up to kPlaylistNames names in one folder.
// Uses no process-wide variable.
#include <string>
#include <string_view>

constexpr int kPlaylistNames = 100;

// The file name of the number'th choice, from 1 ("temp.m3u8") to kPlaylistNames.
std::string PlaylistFileName(int number);

// True when the name is one of PlaylistFileName's, letter case ignored as the file system does
// for ASCII letters.
bool IsPlaylistFileName(std::string_view name);
