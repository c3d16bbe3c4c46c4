#pragma once
// The Search command, from the click to the end of the dialog: the scan with the dialog in its
// scanning state (its Cancel included), the counts, the pause, the playlist and the history.
#include <windows.h>

// Ends a running scan at its next hook. Set by Cancel and by the end of the dialog.
extern bool StopRequested;

// The scan's hook during a search: handles one waiting message without ever sleeping, and answers
// whether the scan is to stop.
bool PumpDuringScan();

// Scans SearchRoot (renormalised first) with the dialog in its scanning state; while a scan runs,
// the same command is the Cancel command and only asks the scan to stop. A command is told apart
// by the button's caption: "&Cancel" while a scan runs.
void RunSearch(HWND dialog);

// The whole Search command: RunSearch, then the counts, the pause, the playlist, the player and
// the term remembered, and the end of the dialog.
void SearchFlow(HWND dialog);

// The count's font made again at MainDialogDpi, once a search has given the count label one.
void RescaleCountFont(HWND dialog);
