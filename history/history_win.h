#pragma once
// The search history of this process: loaded once, edited per folder, backed up on request.
#include <string>

// True when the path names an existing file or folder. A path with "*" or "?" is no path.
bool FileExists(const std::string& path);

// Reads every history file into the history table.
void LoadHistory();
// Copies the history files into the current directory and reports the outcome in a message box.
void BackupHistory();
