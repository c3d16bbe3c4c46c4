#include "ui/match_ahead_win.h"

#include "base/failure_note_win.h"
#include "base/system_win.h"
#include "scan/name_match.h"
#include "ui/control_table.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// As long as a slice of the walk: a key press waits little longer than for one.
constexpr double kSliceSeconds = 0.002;
// Entries matched between two looks at the clock.
constexpr size_t kEntriesPerLook = 2048;

struct MatchAhead {
    std::string term;
    const PathStore* list = nullptr;
    size_t listSize = 0;
    size_t next = 0;  // the entries before it are matched
    PathStore matches;
    bool started = false;
};
MatchAhead Ahead;
// The term box's text may differ from Ahead.term (or was never read): read it at the next slice.
bool TextUnread = true;

void StartOver(const std::string& term, const PathStore& list) {
    Ahead.matches.Clear();
    Ahead.term = term;
    Ahead.list = &list;
    Ahead.listSize = list.size();
    Ahead.next = 0;
    Ahead.started = true;
}

LRESULT CALLBACK WatchingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    switch (message) {
    case WM_SETTEXT:
    case CB_SETCURSEL:
    case CB_SELECTSTRING:
        TermTextChanged();
        break;
    case WM_COMMAND:
        // From the edit field to the box.
        if (HIWORD(wParam) == EN_CHANGE) {
            TermTextChanged();
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, WatchingProc, id);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// Distinct from the ids other subclasses of these windows use.
constexpr UINT_PTR kWatchingId = 0x7465;

}  // namespace

bool AdvanceMatchAhead(HWND dialog, const PathStore& list) {
    if (TextUnread) {
        TextUnread = false;
        const std::string term = WindowText(GetDlgItem(dialog, IdTermBox));
        if (!Ahead.started || term != Ahead.term || &list != Ahead.list || list.size() != Ahead.listSize) {
            StartOver(term, list);
        }
    } else if (Ahead.started && (&list != Ahead.list || list.size() != Ahead.listSize)) {
        StartOver(Ahead.term, list);
    }
    // Every file matches an empty text: the click takes the list itself, no copy of it is made.
    if (!Ahead.started || Ahead.term.empty() || Ahead.next >= Ahead.listSize) {
        return false;
    }
    const double end = SecondsNow() + kSliceSeconds;
    do {
        const size_t to = std::min(Ahead.listSize, Ahead.next + kEntriesPerLook);
        AppendMatchesBetween(list, Ahead.next, to, Ahead.term, Ahead.matches);
        Ahead.next = to;
    } while (Ahead.next < Ahead.listSize && SecondsNow() < end);
    return true;
}

void ForgetMatchAhead() {
    Ahead = MatchAhead();
    TextUnread = true;
}

bool TakeMatchAhead(const std::string& term, PathStore& matches) {
    const bool whole = Ahead.started && !term.empty() && Ahead.term == term && Ahead.next == Ahead.listSize;
    if (whole) {
        matches = std::move(Ahead.matches);
        matches.TrimTo(matches.size());
    }
    ForgetMatchAhead();
    return whole;
}

std::string MatchAheadMade() {
    return Ahead.started && Ahead.next == Ahead.listSize && !Ahead.term.empty() ? Ahead.term : std::string();
}

void TermTextChanged() { TextUnread = true; }

void WatchTermText(HWND termBox) {
    if (!termBox) {
        return;
    }
    TermTextChanged();
    for (HWND window : {termBox, GetWindow(termBox, GW_CHILD)}) {
        if (window && !SetWindowSubclass(window, WatchingProc, kWatchingId, 0)) {
            NoteFailure("the term box's text cannot be watched, a match made ahead may be of an older text",
                        std::string_view(), GetLastError());
        }
    }
}
