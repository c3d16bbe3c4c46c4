#pragma once
// Bringing the history files of the old place (the current directory) into the roaming folder.
// Uses no process-wide variable.
#include <string>

// Brings every history file of the old place (whatever numbers are missing) into the roaming folder
// when the roaming folder lacks it, or holds a file of that name, smaller than the old-place file,
// that reads but holds no record while the old-place file holds one (what a copy killed midway
// leaves). With the cipher library, an old-place file that reads but holds no record stays where
// it is. A file brought in is writable. At no moment does the roaming
// folder hold part of a file under a history file's name, whenever the process ends; temporaries
// that a killed copy left there are removed first.
void BringInOldPlaceFiles(const std::string& currentDirectory, const std::string& roaming);
