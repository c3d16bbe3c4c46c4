#!/usr/bin/env bash
# Kills plomak with kill -9 of its Wine process at random moments while it brings the history files
# of its current directory into the roaming folder, the current directory lying on another volume
# (a tmpfs mounted for the run), so that each file is copied rather than renamed. After every kill
# the checker tells that no record is lost or half written under a history file's name and that no
# other program's file was touched. A round lasts until a killed start had brought everything in;
# then one start that is let finish must find everything in place and leave no temporary of
# plomak's, and the next round begins with a fresh history.
# Usage: bring_in_kills.sh <wine-run> <checker.exe> <plomak.exe> KILLS [FILES]
# Exit code 77 (skipped) where no tmpfs can be mounted.
set -u
winerun=$1 checker=$2 program=$(realpath "$3") kills=$4 files=${5:-40}
# The build folder's Wine root, and plomak_winpath.
. "$winerun"
. "$(dirname "${BASH_SOURCE[0]}")/../../tools/wine-env.sh"
mkdir -p "$PLOMAK_WINE_ROOT/scratch"
scratch=$(mktemp -d "$PLOMAK_WINE_ROOT/scratch/kills.XXXXXX") || exit 1
volume=$scratch/volume
pid=""
cleanup() {
    [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
    umount "$volume" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
mkdir -p "$volume" "$scratch/appdata/Local"
if ! mount -t tmpfs -o size=256m tmpfs "$volume" 2>"$scratch/mount.err"; then
    echo "skipped: no tmpfs can be mounted here ($(cat "$scratch/mount.err")); run as root to see kills across volumes"
    exit 77
fi
export PLOMAK_APPDATA
PLOMAK_APPDATA=$(plomak_winpath "$scratch/appdata")
old=$volume/here
mkdir -p "$old"
oldWin=$(plomak_winpath "$old")
stateWin=$(plomak_winpath "$scratch/state")

check() { "$winerun" "$checker" "$@" "$oldWin" "$stateWin" "$files"; }

if ! "$winerun" "$checker" probe "$oldWin"; then
    echo "the tmpfs does not count as another volume under Wine here"
    exit 1
fi

# The history files the old place holds now.
countOld() {
    local f n=0
    for f in "$old"/plomak.[0-9][0-9][0-9] "$old"/plomak.[0-9][0-9][0-9][0-9]; do
        [ -e "$f" ] && n=$((n + 1))
    done
    echo "$n"
}

# One start of plomak in the old place, in the background; its Unix pid in $pid (wine execs the
# Windows process in place, so this is the process itself).
start() {
    (cd "$old" && exec wine "$program" "$oldWin" >/dev/null 2>&1) &
    pid=$!
}

# Milliseconds since the epoch.
now() { date +%s%3N; }

# How long one undisturbed bringing-in takes, from the first file that leaves the old place to the
# last: the kills fall at random moments in that stretch (and a little beyond it).
check prepare >/dev/null || exit 1
before=$(countOld)
start
t0=$(now); first=""; last=""
while [ $(( $(now) - t0 )) -lt 30000 ]; do
    n=$(countOld)
    [ -z "$first" ] && [ "$n" -lt "$before" ] && first=$(now)
    # The one file that stays is the older copy of a file the roaming folder holds newer.
    if [ "$n" -le 1 ]; then last=$(now); break; fi
    sleep 0.001
done
kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""
if [ -z "$last" ]; then
    echo "the bringing-in did not end within 30 s"
    exit 1
fi
span=$(( last - ${first:-$t0} + 1 ))
lead=$(( ${first:-$t0} - t0 ))
echo "one bringing-in of $before files took about $span ms, $lead ms after the start"
full=$before

failed=0 total=0 rounds=0 unfinished=0 temporaries=0 fresh=1
final() {
    local line
    line=$(check final) || { failed=$((failed + 1)); echo "round $rounds, the start after the kills:"; echo "$line"; }
}
while [ "$total" -lt "$kills" ]; do
    if [ "$fresh" = 1 ]; then
        check prepare >/dev/null || exit 1
        rounds=$((rounds + 1)) fresh=0
    fi
    before=$(countOld)
    start
    # From the first file that leaves; when none does (everything left was brought in before), from
    # about when it would have.
    t0=$(now)
    while [ "$(countOld)" -ge "$before" ] && [ $(( $(now) - t0 )) -lt $(( 2 * lead + 500 )) ]; do
        sleep 0.001
    done
    # Within the time the files still to come would take, and a little beyond it.
    delay=$(( RANDOM % (span * before * 6 / (full * 5) + 2) ))
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
    total=$((total + 1))
    line=$(check check) || { failed=$((failed + 1)); echo "round $rounds, kill $total after ${delay} ms:"; echo "$line"; }
    line=${line//$'\r'/}
    summary=${line##*$'\n'}
    echo "round $rounds kill $total (${delay} ms): $summary"
    # What the kill cut short: files still to come, or a copy under way.
    case $summary in *"temporaries 0") ;; *"temporaries "*) temporaries=$((temporaries + 1)) ;; esac
    case $summary in
        "brought in "*)
            set -- $summary
            if [ "$3" -lt "${5%,}" ]; then unfinished=$((unfinished + 1)); else final; fresh=1; fi ;;
        *) final; fresh=1 ;;
    esac
done
[ "$fresh" = 1 ] || final
echo "$total kills in $rounds rounds of $files old-place files each: $unfinished left files still to come, $temporaries a copy under way; $failed checks failed"
[ "$failed" -eq 0 ]
