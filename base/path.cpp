#include "base/path.h"

#include <vector>

namespace {

// True when a and b are alike byte for byte once each byte is folded.
template <typename Fold>
bool SameFolded(std::string_view a, std::string_view b, Fold fold) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) {
            return false;
        }
    }
    return true;
}

std::string WithOneTrailing(std::string_view folder, std::string_view separators) {
    size_t end = folder.size();
    // The test on end comes first, since a folder of separators alone shrinks to nothing; the
    // result is then a single backslash.
    while (end > 0 && separators.find(folder[end - 1]) != std::string_view::npos) {
        --end;
    }
    std::string result(folder.substr(0, end));
    result += '\\';
    return result;
}

// The text with "/" read as "\\", as the system reads it before anything else.
std::string WithBackslashes(std::string_view text) {
    std::string path(text);
    for (char& c : path) {
        c = c == '/' ? '\\' : c;
    }
    return path;
}

// How many leading bytes of an absolute path the names below it cannot climb above: "D:\" or
// "\\server\share\"; 0 for a relative path.
size_t RootLength(std::string_view path) {
    if (HasDrive(path) && path.size() >= 3 && path[2] == '\\') {
        return 3;
    }
    if (!StartsWith(path, "\\\\")) {
        return path.empty() || path[0] != '\\' ? 0 : 1;
    }
    size_t end = 2;
    for (int names = 0; names < 2 && end < path.size(); ++names) {
        const size_t slash = path.find('\\', end);
        end = slash == std::string_view::npos ? path.size() : slash + 1;
    }
    return end;
}

// The path taken from the current directory the way the system takes a relative one.
std::string FromCurrentDirectory(std::string_view path, std::string_view currentDirectory) {
    const bool absolute = StartsWith(path, "\\\\") || (HasDrive(path) && path.size() >= 3 && path[2] == '\\');
    if (absolute || currentDirectory.empty()) {
        return std::string(path);
    }
    const std::string current = FolderWithOneBackslash(currentDirectory);
    if (HasDrive(path)) {
        // Only the current directory's own drive has a current folder that this text can know.
        if (HasDrive(current) && AsciiLower(current[0]) == AsciiLower(path[0])) {
            return current + std::string(path.substr(2));
        }
        return std::string(path.substr(0, 2)) + "\\" + std::string(path.substr(2));
    }
    if (!path.empty() && path[0] == '\\') {
        return std::string(WithoutTrailingBackslashes(current.substr(0, RootLength(current)))) + std::string(path);
    }
    return current + std::string(path);
}

// The path with "\" between names, none of them empty, "." or "..", and one trailing backslash.
std::string Ordinary(std::string path) {
    const size_t root = RootLength(path);
    std::vector<std::string_view> names;
    const std::string_view rest = std::string_view(path).substr(root);
    for (size_t start = 0; start <= rest.size();) {
        size_t end = rest.find('\\', start);
        end = end == std::string_view::npos ? rest.size() : end;
        const std::string_view name = rest.substr(start, end - start);
        if (name == "..") {
            if (!names.empty()) {
                names.pop_back();
            }
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        start = end + 1;
    }
    std::string ordinary = path.substr(0, root);
    for (std::string_view name : names) {
        ordinary += name;
        ordinary += '\\';
    }
    return FolderWithOneBackslash(ordinary);
}

}  // namespace

std::string FolderWithOneBackslash(std::string_view folder) { return WithOneTrailing(folder, "\\"); }

std::string FolderWithOneSeparator(std::string_view folder) { return WithOneTrailing(folder, "\\/"); }

std::string_view WithoutTrailingBackslashes(std::string_view folder) {
    size_t end = folder.size();
    while (end > 0 && folder[end - 1] == '\\') {
        --end;
    }
    return folder.substr(0, end);
}

std::string_view FolderOf(std::string_view path) {
    const size_t slash = path.rfind('\\');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return SameFolded(a, b, [](char c) { return AsciiLower(c); });
}

bool SamePathIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return SameFolded(a, b, [](char c) { return c == '/' ? '\\' : AsciiLower(c); });
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

bool HasDrive(std::string_view path) { return path.size() >= 2 && path[1] == ':'; }

std::string TrimSpaces(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string FileNameWithoutExtension(std::string_view path) {
    const size_t slash = path.find_last_of("\\/");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The dot is looked for after the folder is cut off, so one in a folder name does not count:
    // "D:\\a.b\\film.part.mkv" gives "film.part", and ".nfo" gives an empty name.
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    return std::string(name);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '\\') {
        path += '\\';
    }
    path.append(name);
    return path;
}

std::vector<std::string> ParentFolders(std::string_view path) {
    std::vector<std::string> folders;
    const size_t last = path.find_last_of('\\');
    if (last == std::string_view::npos) {
        return folders;
    }
    // Each prefix that ends before a backslash; a drive ("C:") or an empty text is no folder.
    for (size_t at = path.find('\\'); at != std::string_view::npos && at <= last; at = path.find('\\', at + 1)) {
        std::string_view prefix = path.substr(0, at);
        // For "C:\\a\\\\b\\f.txt" the prefixes "C:" and "C:\\a\\" are skipped, leaving "C:\\a" and
        // "C:\\a\\\\b": a doubled backslash does not list a folder twice.
        if (prefix.empty() || prefix.back() == '\\' || prefix.back() == ':') {
            continue;
        }
        folders.emplace_back(prefix);
    }
    return folders;
}

std::string AbsoluteFolder(std::string_view folder, std::string_view currentDirectory) {
    // Every "/" is a "\\", the root's own separators included.
    return Ordinary(FromCurrentDirectory(WithBackslashes(folder), WithBackslashes(currentDirectory)));
}

bool HasNameTheSystemTrims(std::string_view path) {
    for (size_t start = 0; start < path.size();) {
        size_t end = path.find_first_of("\\/", start);
        end = end == std::string_view::npos ? path.size() : end;
        const std::string_view name = path.substr(start, end - start);
        // "." and ".." are no names but steps, which the system takes as such.
        if (!name.empty() && (name.back() == '.' || name.back() == ' ') && name != "." && name != "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}
