#include "scan/literal_path.h"

#include <vector>

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// The segments of path after its root, "." dropped, ".." taking the one before (never one of the
// first floor segments, which are the root's own), empty segments (runs of separators) dropped;
// every other segment exactly as written.
void AppendSegments(std::wstring_view path, std::vector<std::wstring_view>& segments, size_t floor = 0) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) {
            ++end;
        }
        const std::wstring_view segment = path.substr(start, end - start);
        if (segment == L"..") {
            if (segments.size() > floor) {
                segments.pop_back();
            }
        } else if (!segment.empty() && segment != L".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
}

std::wstring Joined(std::wstring prefix, const std::vector<std::wstring_view>& segments) {
    for (std::wstring_view segment : segments) {
        prefix += segment;
        prefix += L'\\';
    }
    return prefix;
}

// "X:\rest" and "\\server\share\rest" (either separator): the literal form; anything else empty.
std::wstring FromAbsolute(std::wstring_view path) {
    std::vector<std::wstring_view> segments;
    if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && IsSeparator(path[2])) {
        AppendSegments(path.substr(3), segments);
        return Joined(std::wstring(L"\\\\?\\") + path[0] + L":\\", segments);
    }
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // The server and the share are the root: ".." never goes above them.
        AppendSegments(path.substr(2), segments, 2);
        if (segments.size() < 2) {
            return {};
        }
        return Joined(L"\\\\?\\UNC\\", segments);
    }
    return {};
}

}  // namespace

std::wstring LiteralFolderPath(std::wstring_view folder, std::wstring_view currentDirectory) {
    if (folder.size() >= 4 && IsSeparator(folder[0]) && IsSeparator(folder[1]) && (folder[2] == L'?' || folder[2] == L'.') &&
        IsSeparator(folder[3])) {
        std::wstring kept(folder);
        if (kept.back() != L'\\') {
            kept += L'\\';
        }
        return kept;
    }
    if (std::wstring literal = FromAbsolute(folder); !literal.empty() || (folder.size() >= 2 && IsSeparator(folder[0]) &&
                                                                          IsSeparator(folder[1]))) {
        return literal;
    }
    if (folder.size() >= 2 && IsDriveLetter(folder[0]) && folder[1] == L':') {
        return {};  // "X:name": relative to that drive's own current folder
    }
    if (!folder.empty() && IsSeparator(folder[0])) {
        // Relative to the current drive's root.
        if (currentDirectory.size() < 2 || currentDirectory[1] != L':') {
            return {};
        }
        return FromAbsolute(std::wstring(currentDirectory.substr(0, 2)) + std::wstring(folder));
    }
    return FromAbsolute(std::wstring(currentDirectory) + L"\\" + std::wstring(folder));
}
