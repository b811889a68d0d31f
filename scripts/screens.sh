#!/usr/bin/env bash
# Screenshots of the running program for a review by eye: starts build/bin/velmora6 on a
# virtual X screen (xvfb-run) and captures the whole screen as PNG files:
#   1-start.png      the main window with the empty 1:500 plan (or the plans named after
#                    the folder) and the tool palette, as they show at start;
#   2-navigator.png  the same after a click on the palette's "Панель навигатора" button,
#                    with the navigator open;
#   3-whole-plan.png then after a click on "Весь план в окне".
# The virtual screen has no window manager: the windows show without title bars.
# Usage: bash scripts/screens.sh [folder [plan...]]   (default folder: a new temporary one)
#
# With --exit as the first argument it checks instead that the program ends with its main
# window, on a 1366 x 768 screen under the openbox window manager as a user has it: for
# each tool window (the navigator, the construction tools, the points' favourites, then two
# at once) the program is started, the tool windows are opened with the palette's buttons,
# the main window gets Alt+F4, and the process must end within 15 s with no window left
# and "Настройки.wri" and "Последние файлы.wri" written anew; the tool windows must show
# a close button only. It prints one line a case and fails when one does; each case's
# screen before Alt+F4 is kept as <case>.png.
#   bash scripts/screens.sh --exit [folder]
#
# Needs a built program (bash scripts/run.sh or cmake --build build --target velmora6) and
# xvfb, xauth, imagemagick, x11-utils, libxtst6 (scripts/deps.sh); --exit needs openbox
# too (apt-get install openbox). Not part of CI.
set -euo pipefail

# Fakes input on the virtual screen through the XTest extension: "click X Y" (left button
# at the screen point, then the pointer moves away so that no hint covers the windows) or
# "key" (Enter).
fake_input() {
    python3 - "$@" <<'EOF'
import ctypes, sys, time
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
d = ctypes.c_void_p(display)
if sys.argv[1] in ("click", "rclick"):
    button = 1 if sys.argv[1] == "click" else 3
    xtst.XTestFakeMotionEvent(d, -1, int(sys.argv[2]), int(sys.argv[3]), 0)
    x11.XFlush(d)
    time.sleep(0.3)
    for press in (1, 0):
        xtst.XTestFakeButtonEvent(d, button, press, 0)
        x11.XFlush(d)
        time.sleep(0.1)
    xtst.XTestFakeMotionEvent(d, -1, 5, 5, 0)
elif sys.argv[1] == "alt-f4":
    # The window manager's own close of the focused window.
    alt = x11.XKeysymToKeycode(d, 0xFFE9)
    f4 = x11.XKeysymToKeycode(d, 0xFFC1)
    for code, press in ((alt, 1), (f4, 1), (f4, 0), (alt, 0)):
        xtst.XTestFakeKeyEvent(d, code, press, 0)
        x11.XFlush(d)
        time.sleep(0.1)
else:
    code = x11.XKeysymToKeycode(d, 0xFF0D)
    for press in (1, 0):
        xtst.XTestFakeKeyEvent(d, code, press, 0)
        x11.XFlush(d)
        time.sleep(0.1)
x11.XFlush(d)
x11.XCloseDisplay(d)
EOF
}

# The part that runs inside the virtual screen.
inner() {
    local program="$1" out="$2"
    shift 2
    # A first start makes a desktop shortcut and file associations: they go to a scratch
    # home inside the folder, never to the user's own.
    mkdir -p "$out/home"
    HOME="$out/home" XDG_DATA_HOME="$out/home/.local/share" XDG_CONFIG_HOME="$out/home/.config" \
        "$program" "$@" >"$out/velmora6.log" 2>&1 &
    local pid=$!
    # The id of the top-level window of the given title, empty while there is none.
    window_id() {
        xwininfo -root -tree 2>/dev/null |
            awk -v title="\"$1\"" 'index($0, title) { print $1; exit }'
    }
    local palette="" i   # waits for the palette up to 40 s
    for i in $(seq 1 80); do
        if [ "$i" = 16 ] && [ ! -e "$out/0-first-start.png" ]; then
            # No palette after 8 s: a new user's first start shows the licence first.
            # It is captured and accepted with Enter ("Согласен").
            import -window root "$out/0-first-start.png"
            fake_input key
        fi
        kill -0 "$pid" 2>/dev/null || { echo "The program ended at start: see $out/velmora6.log" >&2; return 1; }
        palette="$(window_id "Инструменты")"
        [ -n "$palette" ] && xwininfo -id "$palette" | grep -q "IsViewable" && break
        palette=""
        sleep 0.5
    done
    sleep 2   # the palette fades in
    import -window root "$out/1-start.png"
    if [ -n "$palette" ]; then
        # The navigator button sits at 27,242 (25 x 25) in the palette.
        local geometry x y
        geometry="$(xwininfo -id "$palette")"
        x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$geometry")
        y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$geometry")
        fake_input click "$((x + 39))" "$((y + 254))"
        sleep 3
        import -window root "$out/2-navigator.png"
        # "Весь план в окне" at 27,0.
        fake_input click "$((x + 39))" "$((y + 12))"
        sleep 3
        import -window root "$out/3-whole-plan.png"
    else
        echo "The palette did not show: only 1-start.png is made." >&2
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
# The id of the top-level window whose title starts with the given text, empty while
# there is none that shows.
shown_window() {
    local id
    for id in $(xwininfo -root -tree 2>/dev/null |
                    awk -v title="\"$1" 'index($0, title) { print $1 }'); do
        xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable" && { echo "$id"; return; }
    done
}

# Where a window's client area starts on the screen: "X Y".
origin() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
                             END { print x, y }'
}

# One case of --exit inside the virtual screen: the tool windows named (navigator,
# constructions, favourites) opened, Alt+F4 on the main window, then the checks.
exit_case() {
    local program="$1" out="$2" name="$3"
    shift 3
    local home="$out/home-$name"
    mkdir -p "$home"
    local marker="$out/$name.start"
    touch "$marker"
    sleep 1   # the files written at the end must be newer than the marker
    HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
        "$program" >"$out/$name.log" 2>&1 &
    local pid=$! palette="" i
    for i in $(seq 1 80); do
        if [ "$i" = 16 ] && [ ! -e "$out/$name.licence" ]; then
            touch "$out/$name.licence"
            fake_input key   # a new user's licence: "Согласен"
        fi
        kill -0 "$pid" 2>/dev/null || { echo "FAIL $name: the program ended at start"; return 1; }
        palette="$(shown_window "Инструменты")"
        [ -n "$palette" ] && break
        sleep 0.5
    done
    [ -n "$palette" ] || { echo "FAIL $name: no tool palette"; kill "$pid"; return 1; }
    sleep 2
    local x y tool title
    read -r x y < <(origin "$palette")
    for tool in "$@"; do
        case "$tool" in
            navigator) fake_input click "$((x + 39))" "$((y + 254))"; title="Навигатор" ;;
            constructions) fake_input click "$((x + 13))" "$((y + 254))"; title="Геометрические построения" ;;
            favourites)
                fake_input click "$((x + 13))" "$((y + 115))"
                fake_input rclick "$((x + 13))" "$((y + 115))"
                title="Избранные" ;;
        esac
        sleep 2
        [ -n "$(shown_window "$title")" ] || { echo "FAIL $name: $tool did not open"; kill "$pid"; return 1; }
    done
    import -window root "$out/$name.png"
    # A tool window's title bar holds a close button only, as the palette's: the window
    # manager allows no minimising where it draws no minimise button.
    local failures=() id
    for title in "Инструменты" "Навигатор" "Геометрические построения" "Избранные"; do
        id="$(shown_window "$title")"
        [ -n "$id" ] || continue
        xprop -id "$id" _NET_WM_ALLOWED_ACTIONS | grep -q "_NET_WM_ACTION_MINIMIZE" &&
            failures+=("«$title» has a minimise button")
    done
    local main
    main="$(shown_window "Free Velmorant 6")"
    [ -n "$main" ] || { echo "FAIL $name: no main window"; kill "$pid"; return 1; }
    # The main window gets the focus as a click on its title bar would give it.
    python3 - "$main" <<'PY'
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
d = ctypes.c_void_p(x11.XOpenDisplay(None))
x11.XRaiseWindow(d, ctypes.c_ulong(int(sys.argv[1], 16)))
x11.XSetInputFocus(d, ctypes.c_ulong(int(sys.argv[1], 16)), 1, 0)
x11.XFlush(d)
x11.XCloseDisplay(d)
PY
    sleep 1
    fake_input alt-f4
    local ended=""
    for i in $(seq 1 30); do
        kill -0 "$pid" 2>/dev/null || { ended=1; break; }
        sleep 0.5
    done
    if [ -z "$ended" ]; then
        failures+=("the process still runs 15 s after Alt+F4")
        local left
        for title in "Инструменты" "Навигатор" "Геометрические построения" "Избранные" "Free Velmorant 6"; do
            [ -n "$(shown_window "$title")" ] && left+="«$title» "
        done
        [ -n "${left:-}" ] && failures+=("still on screen: $left")
        kill "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
    local file found
    for file in "Настройки.wri" "Последние файлы.wri"; do
        found="$(find "$(dirname "$program")/Пользователи" "$home" -name "$file" -newer "$marker" 2>/dev/null | head -1)"
        [ -n "$found" ] || failures+=("«$file» not written")
    done
    if [ ${#failures[@]} -eq 0 ]; then
        echo "PASS $name"
    else
        echo "FAIL $name: ${failures[*]}"
        return 1
    fi
}

exit_inner() {
    local program="$1" out="$2" failed=0
    openbox >"$out/openbox.log" 2>&1 &
    local wm=$!
    sleep 2
    exit_case "$program" "$out" navigator navigator || failed=1
    exit_case "$program" "$out" constructions constructions || failed=1
    exit_case "$program" "$out" favourites favourites || failed=1
    exit_case "$program" "$out" navigator-favourites navigator favourites || failed=1
    exit_case "$program" "$out" constructions-navigator constructions navigator || failed=1
    kill "$wm" 2>/dev/null || true
    return "$failed"
}

if [ "${1:-}" = "--inner" ]; then
    shift
    inner "$@"
    exit
fi
if [ "${1:-}" = "--exit-inner" ]; then
    shift
    exit_inner "$@"
    exit
fi

root="$(cd "$(dirname "$0")/.." && pwd)"

program="${VELMORA_BUILD:-$root/build}/bin/velmora6"
if [ "${1:-}" = "--exit" ]; then
    shift
    command -v openbox >/dev/null || { echo "--exit needs openbox (apt-get install openbox)." >&2; exit 1; }
    [ -x "$program" ] || { echo "No program at $program: build it first." >&2; exit 1; }
    out="${1:-$(mktemp -d -t velmora-exit.XXXXXX)}"
    mkdir -p "$out"
    out="$(cd "$out" && pwd)"
    xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" --exit-inner "$program" "$out"
    exit
fi
out="${1:-}"
[ $# -gt 0 ] && shift
[ -n "$out" ] || out="$(mktemp -d -t velmora-screens.XXXXXX)"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
plans=()
for plan in "$@"; do
    plans+=("$(realpath -m -- "$plan")")
done
if [ ! -x "$program" ]; then
    echo "No program at $program: build it first (cmake --build build --target velmora6)." >&2
    exit 1
fi
size="${VELMORA_SCREEN:-1600x1000}"

# xvfb-run is a POSIX shell script, which drops exported functions: the script calls itself.
xvfb-run -a -s "-screen 0 ${size}x24" bash "$0" --inner "$program" "$out" "${plans[@]}"
echo "Screenshots in $out:"
ls -1 "$out"/*.png
