#include "playlist/playlist_text.h"

#include "base/ansi.h"
#include "base/path.h"

#include <cstdint>

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsUnreserved(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string PlaylistFolderPrefix(std::string_view searchRoot) { return FolderWithOneBackslash(searchRoot); }

std::string FileUri(std::string_view utf8Path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:///";
    uri.reserve(uri.size() + utf8Path.size() * 2);
    for (size_t i = 0; i < utf8Path.size(); ++i) {
        const char c = utf8Path[i];
        if (c == '\\' || c == '/') {
            uri += '/';
        } else if (IsUnreserved(c) || (c == ':' && i == 1 && IsAsciiLetter(utf8Path[0]))) {
            uri += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0x0F];
        }
    }
    return uri;
}

void AppendPlaylistEntry(std::string& out, std::string_view folderPrefix, std::string_view entry) {
    std::string ansiPath(folderPrefix);
    ansiPath += entry;
    const std::string path = AnsiToUtf8(ansiPath);
    out += "#EXTINF:-1,";
    for (char c : path) {
        // A line break inside the title would end the line for the player.
        if (c != '\r' && c != '\n') {
            out += c;
        }
    }
    out += "\r\n";
    out += FileUri(path);
    out += "\r\n";
}

bool EmitPlaylist(std::string_view searchRoot, const PathStore& entries, size_t pieceBytes,
                  const std::function<bool(std::string_view)>& write) {
    const std::string prefix = PlaylistFolderPrefix(searchRoot);
    std::string piece(kPlaylistHeader);
    for (size_t i = 0; i < entries.size(); ++i) {
        AppendPlaylistEntry(piece, prefix, entries[i]);
        if (piece.size() >= pieceBytes) {
            if (!write(piece)) {
                return false;
            }
            piece.clear();
        }
    }
    return piece.empty() || write(piece);
}

std::string PlaylistText(std::string_view searchRoot, const PathStore& entries) {
    std::string text;
    EmitPlaylist(searchRoot, entries, SIZE_MAX, [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}
