/*
 * Turns a searched folder and the matches below it into M3U text. The folder's path, UTF-8 form
 * and address prefix are worked out once, and each match then adds its own escaped name to them.
 * EmitPlaylist gathers entries in a buffer and hands it to a callback whenever it is big enough.
 * PlaylistText runs the same path with a callback that appends to one string, so both give the
 * same bytes.
 */
#include "playlist/playlist_text.h"

#include "base/ansi.h"
#include "base/path.h"

#include <cstdint>

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsUnreserved(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
}

constexpr std::string_view kLongPrefix = "\\\\?\\";
constexpr std::string_view kLongSharePrefix = "\\\\?\\UNC\\";

// The UTF-8 bytes of a path, or of the rest of one when they do not start it, as a file address
// writes them.
void AppendEscaped(std::string& uri, std::string_view utf8, bool pathStart) {
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\\' || c == '/') {
            uri += '/';
        } else if (IsUnreserved(c) || (c == ':' && pathStart && i == 1 && IsAsciiLetter(utf8[0]))) {
            uri += c;
        } else {
            // Bytes from 0x80 up may be negative as char and would index before kHex. Unsigned,
            // 0xC3 gives "%C3".
            const auto byte = static_cast<unsigned char>(c);
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0x0F];
        }
    }
}

// The path in the "\\?\" form; a relative one as it is.
std::string LongForm(std::string_view path) {
    if (StartsWith(path, "\\\\")) {
        // The two leading backslashes go, as the prefix stands for them: "\\server\share\a"
        // becomes "\\?\UNC\server\share\a".
        return std::string(kLongSharePrefix) + std::string(path.substr(2));
    }
    return HasDrive(path) ? std::string(kLongPrefix) + std::string(path) : std::string(path);
}

}  // namespace

PlaylistFolder PlaylistFolderOf(std::string_view searchRoot, std::string_view currentDirectory) {
    PlaylistFolder folder;
    const bool shareAsHost = StartsWith(searchRoot, kLongSharePrefix);
    if (shareAsHost) {
        folder.path = AbsoluteFolder("\\\\" + std::string(searchRoot.substr(kLongSharePrefix.size())), {});
    } else if (StartsWith(searchRoot, kLongPrefix) && HasDrive(searchRoot.substr(kLongPrefix.size()))) {
        folder.path = AbsoluteFolder(searchRoot.substr(kLongPrefix.size()), {});
    } else {
        folder.path = AbsoluteFolder(searchRoot, currentDirectory);
    }
    folder.utf8 = AnsiToUtf8(folder.path);
    if (shareAsHost) {
        folder.address = "file://";
        AppendEscaped(folder.address, std::string_view(folder.utf8).substr(2), false);
    } else {
        folder.address = FileUri(folder.utf8);
    }
    folder.trims = HasNameTheSystemTrims(folder.path);
    return folder;
}

std::string FileUri(std::string_view utf8Path) {
    std::string uri = "file:///";
    uri.reserve(uri.size() + utf8Path.size() * 2);
    AppendEscaped(uri, utf8Path, true);
    return uri;
}

void AppendPlaylistEntry(std::string& out, const PlaylistFolder& folder, std::string_view entry) {
    const std::string name = AnsiToUtf8(entry);
    // A line break cannot stand in a plain path: such a name keeps its file address.
    const bool longForm = (folder.trims || HasNameTheSystemTrims(entry)) && name.find_first_of("\r\n") == std::string::npos;
    // folder.utf8 ends in a backslash, so the name joins it without a separator.
    const std::string path = longForm ? LongForm(folder.utf8 + name) : folder.utf8 + name;
    out += "#EXTINF:-1,";
    for (char c : path) {
        // A line break inside the title would end the line for the player.
        if (c != '\r' && c != '\n') {
            out += c;
        }
    }
    out += "\r\n";
    if (longForm) {
        out += path;
    } else {
        out += folder.address;
        AppendEscaped(out, name, false);
    }
    out += "\r\n";
}

bool EmitPlaylist(std::string_view searchRoot, const PathStore& entries, size_t pieceBytes,
                  const std::function<bool(std::string_view)>& write, std::string_view currentDirectory) {
    const PlaylistFolder folder = PlaylistFolderOf(searchRoot, currentDirectory);
    std::string piece(kPlaylistHeader);
    for (size_t i = 0; i < entries.size(); ++i) {
        AppendPlaylistEntry(piece, folder, entries[i]);
        // Tested after a whole entry, so a piece never ends inside one and may exceed pieceBytes.
        if (piece.size() >= pieceBytes) {
            if (!write(piece)) {
                return false;
            }
            piece.clear();
        }
    }
    // With no entries the header alone is still written; an empty remainder is not handed over.
    return piece.empty() || write(piece);
}

std::string PlaylistText(std::string_view searchRoot, const PathStore& entries, std::string_view currentDirectory) {
    std::string text;
    // No piece reaches SIZE_MAX, so the callback runs once, at the end, and never refuses; the
    // result needs no check.
    EmitPlaylist(
        searchRoot, entries, SIZE_MAX,
        [&text](std::string_view piece) {
            text += piece;
            return true;
        },
        currentDirectory);
    return text;
}
