# Sourced: the environment every Wine process of the project runs in.
# PLOMAK_WINE_ROOT: folder holding the prefixes and scratch folders (inside the build folder).
# PLOMAK_PREFIX_KIND: "test" (app data redirected per run through PLOMAK_APPDATA), "user" (plain prefix for
# ./run), or "dpiN": a test prefix whose display has N dots per inch (120 is 125 %, 144 is 150 %, 192 is 200 %);
# "dpiNhc" is the same in High Contrast Black's colours; "ja" is a test prefix of a Japanese system (its legacy code
# page 932), for the history that earlier programs wrote there; "laneN" is a display lane, a test prefix as "test" is,
# with a display of its own, for the display-bound tests that run beside those of the other lanes.
: "${PLOMAK_WINE_ROOT:?PLOMAK_WINE_ROOT must name a folder inside the build folder}"
# A display-bound test runs in the lane ctest gave it (its resource "display": "test" or laneN),
# unless it names a prefix of its own.
if [ -z "${PLOMAK_PREFIX_KIND:-}" ] && [ -n "${CTEST_RESOURCE_GROUP_0_DISPLAY:-}" ]; then
    PLOMAK_PREFIX_KIND=${CTEST_RESOURCE_GROUP_0_DISPLAY#id:}
    PLOMAK_PREFIX_KIND=${PLOMAK_PREFIX_KIND%%,*}
fi
: "${PLOMAK_PREFIX_KIND:=test}"
export WINEPREFIX="$PLOMAK_WINE_ROOT/prefix-$PLOMAK_PREFIX_KIND"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine maps Unix file names through the locale; without a UTF-8 one every non-ASCII name is mangled.
# The locale's legacy code page is the system's: the Japanese prefix runs under ja_JP.UTF-8, which
# tools/setup.sh generates.
if [ "$PLOMAK_PREFIX_KIND" = ja ]; then
    export LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8
else
    export LC_ALL=C.UTF-8 LANG=C.UTF-8
fi
unset LANGUAGE
# A scaled or Japanese test prefix and a display lane have a virtual display of their own while tools/scaled-prefixes
# keeps them up: Wine desktops of several prefixes on one display have been seen to keep a test's process from ending,
# and real input and the foreground window are the display's.
if [ -f "$PLOMAK_WINE_ROOT/.display-$PLOMAK_PREFIX_KIND" ]; then
    export DISPLAY
    DISPLAY=$(cat "$PLOMAK_WINE_ROOT/.display-$PLOMAK_PREFIX_KIND")
fi

# True for the prefixes the tests run in.
plomak_test_prefix() {
    case $PLOMAK_PREFIX_KIND in
        test|dpi[0-9]*|ja|lane[0-9]*) return 0 ;;
        *) return 1 ;;
    esac
}

# Debian's Wine does not find the fonts of its fonts-wine package by itself, and "MS Sans Serif"
# then falls back to an antialiased outline font. Windows keeps its fonts in the Fonts folder.
plomak_fonts_missing() {
    [ -e /usr/share/wine/fonts/sserife.fon ] && [ ! -f "$WINEPREFIX/.plomak-fonts" ]
}
plomak_install_fonts() {
    plomak_fonts_missing || return 0
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    touch "$WINEPREFIX/.plomak-fonts"
}

# High Contrast Black's system colours, which the next process takes from the registry (Wine reports
# high contrast off and cannot turn it on), and no visual style, as Windows draws its controls then.
plomak_high_contrast_black() {
    local reg="$WINEPREFIX/drive_c/plomak-high-contrast.reg" entry
    {
        printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Colors]\r\n'
        for entry in "Background=0 0 0" "Window=0 0 0" "WindowText=255 255 255" "WindowFrame=255 255 255" \
            "ButtonFace=0 0 0" "ButtonText=255 255 255" "ButtonShadow=128 128 128" "ButtonHilight=255 255 255" \
            "ButtonLight=255 255 255" "ButtonDkShadow=255 255 255" "Hilight=26 235 255" "HilightText=0 0 0" \
            "GrayText=63 242 63" "HotTrackingColor=255 255 0" "Menu=0 0 0" "MenuText=255 255 255" \
            "MenuBar=0 0 0" "MenuHilight=26 235 255" "InfoWindow=0 0 0" "InfoText=255 255 255" \
            "Scrollbar=0 0 0" "AppWorkspace=0 0 0" "ActiveTitle=0 0 0" "TitleText=255 255 255" \
            "InactiveTitle=0 0 0" "InactiveTitleText=63 242 63" "ActiveBorder=0 0 0" "InactiveBorder=0 0 0"; do
            printf '"%s"="%s"\r\n' "${entry%%=*}" "${entry#*=}"
        done
        printf '\r\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager]\r\n'
        printf '"ThemeActive"="0"\r\n'
    } >"$reg"
    wine regedit /S "$(plomak_winpath "$reg")" >/dev/null 2>&1
    rm -f "$reg"
}

# A new prefix where WINEPREFIX names one (about 11 s), in which a crashing program ends with its exit
# code instead of waiting in the crash dialog; false when Wine could not make it. A command given
# runs each step (runuser and env, for a prefix of another user).
plomak_make_prefix() {
    "$@" wineboot -i >/dev/null 2>&1 || return 1
    "$@" wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
}

plomak_prepare_prefix() {
    [ -f "$WINEPREFIX/.plomak-ready" ] && ! plomak_fonts_missing && return 0
    mkdir -p "$PLOMAK_WINE_ROOT"
    (
        flock 9
        if [ -f "$WINEPREFIX/.plomak-ready" ]; then
            plomak_install_fonts
            exit 0
        fi
        rm -rf "$WINEPREFIX"
        plomak_make_prefix
        plomak_install_fonts
        if plomak_test_prefix; then
            # Each test run gets its own local app-data folder, so tests that keep history run side by side.
            wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
                /v 'Local AppData' /t REG_EXPAND_SZ /d '%PLOMAK_APPDATA%\Local' /f >/dev/null 2>&1
        fi
        case $PLOMAK_PREFIX_KIND in
            dpi[0-9]*)
                # Wine takes the display's scale from these two values; the next process sees it.
                dpi=${PLOMAK_PREFIX_KIND#dpi}
                dpi=${dpi%hc}
                wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
                wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
                    /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
                ;;
        esac
        case $PLOMAK_PREFIX_KIND in
            *hc) plomak_high_contrast_black ;;
        esac
        wineserver -w
        touch "$WINEPREFIX/.plomak-ready"
    ) 9>"$PLOMAK_WINE_ROOT/.prefix-$PLOMAK_PREFIX_KIND.lock"
}

# Windows path (on Wine's drive Z:) of a Unix path.
plomak_winpath() {
    local p
    p=$(realpath -m "$1")
    printf 'Z:%s' "${p//\//\\}"
}

# Starts a virtual X display when none is set; sets PLOMAK_XVFB_PID.
plomak_ensure_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    local n
    for n in $(seq 90 190); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
        PLOMAK_XVFB_PID=$!
        local i
        for i in $(seq 1 100); do
            [ -e "/tmp/.X11-unix/X$n" ] && break
            kill -0 "$PLOMAK_XVFB_PID" 2>/dev/null || break
            sleep 0.05
        done
        # Another server may have taken the number first (a virtual display started at the same
        # time, of this run or another): the lock file names the one that holds it.
        if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$PLOMAK_XVFB_PID" 2>/dev/null &&
            [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$PLOMAK_XVFB_PID" ]; then
            export DISPLAY=":$n"
            return 0
        fi
        kill "$PLOMAK_XVFB_PID" 2>/dev/null
        wait "$PLOMAK_XVFB_PID" 2>/dev/null
        PLOMAK_XVFB_PID=""
    done
    echo "could not start a virtual X display" >&2
    return 1
}

# Starts the prefix's wineserver, kept up until it is ended, and Wine's own services, with no open
# pipes: started from inside a test they would hold the test's output pipe open, and ctest would
# wait for them. The desktop's process (explorer.exe) comes with the first call that needs the
# desktop window, and stays while the server does.
plomak_start_services() {
    wineserver -p </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
    wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1
}

# plomak_end_prefix PREFIX XVFB_PID [COMMAND...]: ends the wineserver of the prefix (and with it its
# services), run through the command when given (runuser and env, for a prefix of another user),
# then the virtual display of that pid, when there is one.
plomak_end_prefix() {
    local prefix=$1 xvfb=$2
    shift 2
    [ -d "$prefix" ] && "$@" env WINEPREFIX="$prefix" wineserver -k 2>/dev/null
    if [ -n "$xvfb" ]; then
        sleep 0.2
        kill "$xvfb" 2>/dev/null
    fi
}

# Ends the test prefix of that kind (dpiN, ja, laneN) as tools/scaled-prefixes keeps it up: its server and
# its own virtual display.
plomak_end_kept_prefix() {
    local xvfb="$PLOMAK_WINE_ROOT/.xvfb-$1"
    plomak_end_prefix "$PLOMAK_WINE_ROOT/prefix-$1" "$(cat "$xvfb" 2>/dev/null)"
    rm -f "$xvfb" "$PLOMAK_WINE_ROOT/.display-$1"
}
