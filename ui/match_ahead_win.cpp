#include "ui/match_ahead_win.h"

#include "base/system_win.h"
#include "scan/name_match.h"
#include "ui/control_table.h"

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

}  // namespace

bool AdvanceMatchAhead(HWND dialog, const PathStore& list) {
    const std::string term = WindowText(GetDlgItem(dialog, IdTermBox));
    if (!Ahead.started || term != Ahead.term || &list != Ahead.list || list.size() != Ahead.listSize) {
        Ahead.matches.Clear();
        Ahead.term = term;
        Ahead.list = &list;
        Ahead.listSize = list.size();
        Ahead.next = 0;
        Ahead.started = true;
    }
    if (Ahead.next >= Ahead.listSize) {
        return false;
    }
    const double end = SecondsNow() + kSliceSeconds;
    do {
        const size_t to = std::min(Ahead.listSize, Ahead.next + kEntriesPerLook);
        AppendMatchesBetween(list, Ahead.next, to, term, Ahead.matches);
        Ahead.next = to;
    } while (Ahead.next < Ahead.listSize && SecondsNow() < end);
    return true;
}

void ForgetMatchAhead() { Ahead = MatchAhead(); }

bool TakeMatchAhead(const std::string& term, PathStore& matches) {
    const bool whole = Ahead.started && Ahead.term == term && Ahead.next == Ahead.listSize;
    if (whole) {
        matches = std::move(Ahead.matches);
        matches.TrimTo(matches.size());
    }
    ForgetMatchAhead();
    return whole;
}
