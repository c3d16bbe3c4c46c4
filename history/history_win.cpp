#include "history/history_win.h"

// Not yet built: loading and backup come with the history files.
void LoadHistory() {}
void BackupHistory() {}
