#pragma once
// The dialog while a scan runs: Search reads "&Cancel" and has the focus (and keeps it after), the
// close command, the term box and Exit wait for the end, the files found so far show in the found
// label, and the scan's hook pumps and tells it to stop. Reads ScanList and StopRequested.
#include <windows.h>

// Ends a running scan at its next hook. Set by Cancel and by the end of the dialog.
extern bool StopRequested;

// The scan's hook during a search: handles one waiting message without ever sleeping, and answers
// whether the scan is to stop.
bool PumpDuringScan();

// The scanning state of the dialog, shown once and ended once.
class ScanningState {
public:
    explicit ScanningState(HWND dialog) : dialog_(dialog) {}
    bool Shown() const { return shown_; }
    // Shows the state, when it is not shown yet.
    void Show();
    // The dialog as it was, but for the focus, which stays on Search.
    void End();

private:
    HWND dialog_;
    bool shown_ = false;
};

// The scan's hook in the scanning state: the count found so far in the found label every 100 ms,
// told to screen readers (a live-region change) the first time and then at most every 2 s; and
// the pump.
class ScanningHook {
public:
    explicit ScanningHook(HWND dialog);
    bool operator()();

private:
    HWND dialog_;
    unsigned long long shown_;
    bool told_ = false;
    unsigned long long toldAt_ = 0;
};

// Wine tracks the mouse for a window through a timer message at the hover time asked for, and its
// button of the common controls asks for 1 ms: with the mouse resting on Search, every 10 ms a
// message that the scan's pump takes and whose handling asks the X server where the cursor is
// (half a millisecond each here, a twentieth of the scan). For the scan such tracking is asked
// again at the system's hover time, so a leave is noticed within that time, and it is put back
// afterwards while the mouse is still on that window. Windows tracks the mouse without such
// messages; there the tracking asked again is the one it had.
class SlowMouseTracking {
public:
    SlowMouseTracking();
    ~SlowMouseTracking();
    SlowMouseTracking(const SlowMouseTracking&) = delete;
    SlowMouseTracking& operator=(const SlowMouseTracking&) = delete;

private:
    TRACKMOUSEEVENT saved_{sizeof saved_, 0, nullptr, 0};
};
