#pragma once
// What the program asks of the system in more than one place, written once: where it runs from,
// the user's local application-data folder, the current directory, whether a path exists, and a window's text.
// Uses no process-wide variable.
#include <windows.h>

#include <string>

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
// True when the path names an existing file or folder. A path with "*" or "?" is no path.
bool FileExists(const std::string& path);
// The text of a window or control; empty for none.
std::string WindowText(HWND window);
// Seconds of the performance counter: for spans of milliseconds, which GetTickCount cannot tell.
double SecondsNow();
