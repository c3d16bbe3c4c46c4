/*
 * Cuts and joins paths as plain bytes, splitting and comparing by ASCII characters only.
 * FolderWithOneBackslash and FolderWithOneSeparator share one helper and differ just in the
 * separators it strips, and SameIgnoringAsciiCase folds both sides through AsciiLower. The
 * functions that return a string_view give back a part of the caller's text, so that text must
 * outlive the result.
 */
#include "base/path.h"

namespace {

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
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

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

