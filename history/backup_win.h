#pragma once
// The backup: the history files copied into the current directory.
// Uses no process-wide variable.

// What a backup did: how many history files it had to copy and how many of them failed.
struct BackupResult {
    int total = 0;
    int failed = 0;
};
// Copies every history file of the roaming folder, as it is now and whatever numbers are missing,
// byte for byte into the current directory: with the cipher library those that hold a record,
// without it every one. An earlier copy is replaced only by a complete new one. When the current
// directory is the roaming folder, the files are already there and count as copied.
BackupResult CopyHistoryToCurrentDirectory();
// Copies the history files into the current directory and reports the outcome in a message box.
void BackupHistory();
