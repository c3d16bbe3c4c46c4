#pragma once
// The form of a folder path that the system takes as written: "\\?\" before an absolute path with
// its "." and ".." segments and runs of separators resolved here. Through it a name that ends in
// a dot or a space is that name: in the plain form the system trims it ("Album." is "Album").
// Plain text rules, no system calls.
// Uses no process-wide variable.
#include <string>
#include <string_view>

// folder: as given (either separator, absolute, relative to currentDirectory, or already in the
// "\\?\" or "\\.\" form, which is kept as it is); currentDirectory: absolute, as the system gives
// it. Answers the "\\?\" form ("\\?\X:\..." or "\\?\UNC\server\share\..."), ending in a backslash;
// empty when the folder is relative to a drive's own current folder ("X:name"), which only the
// system can resolve.
std::wstring LiteralFolderPath(std::wstring_view folder, std::wstring_view currentDirectory);
