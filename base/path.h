#pragma once
// Paths as the program writes them: plain text rules, no system calls.
#include <string>
#include <string_view>
#include <vector>

// The folder with its trailing backslashes replaced by exactly one: "D:\\Films\\\\" and "D:\\Films"
// both give "D:\\Films\\", and "" gives "\\". How the program keeps a folder it was given.
std::string FolderWithOneBackslash(std::string_view folder);
// The same, with forward slashes also taken as trailing separators ("D:\\Films/" gives
// "D:\\Films\\"): the system takes "/" for "\\" in a path, so a scan root given either way
// lists the same folder.
std::string FolderWithOneSeparator(std::string_view folder);
// The folder as it is shown: without any trailing backslash.
std::string_view WithoutTrailingBackslashes(std::string_view folder);
// The folder part of a path, up to and including its last backslash; empty without one.
std::string_view FolderOf(std::string_view path);
// The folder and the name with exactly one backslash between them.
std::string JoinPath(std::string_view folder, std::string_view name);
// The folders to create, outermost first, so that the folder of the path exists.
std::vector<std::string> ParentFolders(std::string_view path);
// The file name of a path without its folder and without its last extension.
std::string FileNameWithoutExtension(std::string_view path);
// The ASCII capital letters as small ones; every other byte as it is.
char AsciiLower(char c);
// True when the two names are the same but for the case of ASCII letters, as the file system
// compares names.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);
// As SameIgnoringAsciiCase, with "/" also taken for "\", as the system reads a path: one folder
// given either way is one folder.
bool SamePathIgnoringAsciiCase(std::string_view a, std::string_view b);
// True when the text begins with start.
bool StartsWith(std::string_view text, std::string_view start);
// True when the path begins with a drive ("D:").
bool HasDrive(std::string_view path);
// The folder as an absolute path in the ordinary form, as the system makes a path absolute from the
// current directory (GetFullPathNameW): "/" taken for "\", runs of separators one, "." and ".."
// names resolved (never above "D:\" or "\\server\share\"), exactly one trailing backslash.
// "D:\x" and "\\server\share\x" stay where they are; "x" is below the current directory, "\x" at
// the root of its drive or share, "D:x" below it when it is on D:, else at the root of D: (the
// system knows a current folder for each drive; pass that drive's as currentDirectory). With no
// currentDirectory a relative folder stays relative. Unlike the system, it keeps a name that ends in
// a dot or a space as it is ("Album." is not "Album"). ANSI bytes.
std::string AbsoluteFolder(std::string_view folder, std::string_view currentDirectory);
// True when a name in the path ends in a dot or a space: a plain path to it is cut there by the
// system (which drops such ends), and only the "\\?\" form reaches it. "\" and "/" separate names.
bool HasNameTheSystemTrims(std::string_view path);
// The text less its leading and trailing spaces (the space character only).
std::string TrimSpaces(std::string_view text);
