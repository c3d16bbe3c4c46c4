#pragma once
// The search history of this process: loaded once, edited per folder, backed up on request.

// Reads every history file into the history table.
void LoadHistory();
// Copies the history files into the current directory and reports the outcome in a message box.
void BackupHistory();
