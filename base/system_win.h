#pragma once
// What the program asks of the system in more than one place, written once: where it runs from,
// the user's local application-data folder, the current directory, a folder's full path, whether
// a path exists, and a window's text.
// Uses no process-wide variable.
#include <windows.h>

#include <string>
#include <string_view>

// The full path of the running executable.
std::string ExecutablePath();
// The folder of the running executable, ending in a backslash.
std::string ExecutableFolder();
// The file name of the running executable without folder and last extension.
std::string ExecutableName();
// The per-user local application-data folder, ending in a backslash ("\" when the system cannot tell).
std::string LocalAppDataFolder();
// The current directory, as the system gives it (a root keeps its backslash, other folders have none).
std::string CurrentDirectory();
// The path as GetFullPathNameW makes it full, at any length; empty when the system cannot.
std::wstring FullPathOf(const std::wstring& path);
// The folder as an absolute path, as the system makes it (GetFullPathNameW: from the current
// directory, or from its drive's own current folder for "D:x"), ending in exactly one backslash. A
// folder in the "\\?\" or "\\.\" form is the system's already and is kept as given (the system
// would resolve its "." and ".." names and trim its names, which that form asks it not to do); a
// folder with a name that ends in a dot or a space keeps that name (AbsoluteFolder, base/path.h),
// which the system would cut. The folder as given (its trailing separators one backslash) when its
// full path cannot be had in the process's code page.
std::string FullFolderPath(std::string_view folder);
// True when the path names an existing file or folder. A path with "*" or "?" is no path.
bool FileExists(const std::string& path);
// The text of a window or control; empty for none.
std::string WindowText(HWND window);
// Seconds of the performance counter: for spans of milliseconds, which GetTickCount cannot tell.
double SecondsNow();
