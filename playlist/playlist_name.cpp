/*
 * Makes the numbered playlist names and recognizes them again, so a change to the form must be
 * made in both functions.
 */
#include "playlist/playlist_name.h"

#include "base/path.h"

std::string PlaylistFileName(int number) {
    return number <= 1 ? std::string("temp.m3u8") : "temp (" + std::to_string(number) + ").m3u8";
}

bool IsPlaylistFileName(std::string_view name) {
    constexpr std::string_view kStart = "temp (";
    constexpr std::string_view kEnd = ").m3u8";
    if (SameIgnoringAsciiCase(name, "temp.m3u8")) {
        return true;
    }
    // Both ends take 6 bytes, so a name of 13 or more leaves a character for digits[0] below.
    if (name.size() <= kStart.size() + kEnd.size() || !SameIgnoringAsciiCase(name.substr(0, kStart.size()), kStart) ||
        !SameIgnoringAsciiCase(name.substr(name.size() - kEnd.size()), kEnd)) {
        return false;
    }
    const std::string_view digits = name.substr(kStart.size(), name.size() - kStart.size() - kEnd.size());
    // Only the form PlaylistFileName writes: no leading zero, no sign, no other character.
    if (digits.size() > 3 || digits[0] == '0') {
        return false;
    }
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        // At most three digits get here, so number stays within 999.
        number = number * 10 + (c - '0');
    }
    // "temp (1).m3u8" fails here: number 1 is written without parentheses.
    return number >= 2 && number <= kPlaylistNames;
}
