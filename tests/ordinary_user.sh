# Sourced by the scripts that run a test as an ordinary user (nobody), in a Wine prefix of that
# user's own; the caller has sourced the build's wine-run and tools/wine-env.sh, and runs as root.
# ordinary_user_start PREFIX: makes a work folder that nobody can reach (a build folder inside a
# private home keeps nobody out: the system's temporary folder lets it in), sets work to it and
# user_env to that user's environment, and ends the user's wineserver and removes the folder at
# exit. That user's Wine gets a virtual display of its own: its desktop and services would
# otherwise share the run's display with the other tests' programs, and a program of another
# user's Wine on the same display has been seen to keep a test's process from ending. ordinary_user_prefix: that user's own prefix, made the same way as the tests' (about 11 s).

ordinary_user_start() {
    work=$(mktemp -d -t "$1.XXXXXX") || exit 1
    chmod 755 "$work"
    mkdir -p "$work/home"
    PLOMAK_XVFB_PID=""
    unset DISPLAY
    plomak_ensure_display || exit 125
    user_env=(env HOME="$work/home" WINEPREFIX="$work/home/prefix" WINEARCH="$WINEARCH" WINEDEBUG=-all
              WINEDLLOVERRIDES="$WINEDLLOVERRIDES" LC_ALL="$LC_ALL" LANG="$LANG" DISPLAY="${DISPLAY:-}")
    trap ordinary_user_end EXIT
    trap 'exit 143' TERM INT
}

ordinary_user_end() {
    plomak_end_prefix "$work/home/prefix" "$PLOMAK_XVFB_PID" runuser -u nobody -- "${user_env[@]}"
    # What the test denied that user is removed too.
    chmod -R u+rwx "$work" 2>/dev/null
    rm -rf "$work"
}

ordinary_user_prefix() {
    chown -R nobody "$work/home"
    if ! plomak_make_prefix runuser -u nobody -- "${user_env[@]}"; then
        echo "cannot make a Wine prefix for nobody" >&2
        exit 1
    fi
}
