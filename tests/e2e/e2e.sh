#!/usr/bin/env bash
# Starts the real program on a private X server with a window manager and
# drives it from the keyboard, as a user would.
#
#   e2e.sh DORVANT OUTDIR exit     File menu from the keyboard, Exit: status 0
#   e2e.sh DORVANT OUTDIR browse   a drive, then a subdirectory below it
#   e2e.sh DORVANT OUTDIR NAME     the steps of scenario_NAME.sh beside this script
#
# Every wait polls a condition with a deadline; the X server, the window
# manager and the program are killed on every way out.
set -uo pipefail

dorvant=$1
outdir=$2
scenario=$3
mkdir -p "$outdir"

work=$(mktemp -d /tmp/dorvant-e2e-XXXXXX)
xvfb_pid= wm_pid= app_pid=

cleanup() {
    for pid in $app_pid $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/dorvant.log" ] && tail -n 40 "$work/dorvant.log" >&2
    if [ -n "${DISPLAY:-}" ]; then
        for w in $(xdotool search --name '^Dorvant$' 2>/dev/null); do
            xwininfo -id "$w" | grep -E "Map State|geometry" >&2
        done
    fi
    echo "after $SECONDS s" >&2
    [ -n "${DISPLAY:-}" ] && import -display "$DISPLAY" -window root "$outdir/e2e-$scenario-failed.png" 2>/dev/null
    exit 1
}

# until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds.
# Every wait is for something that must happen, so a long deadline costs
# nothing when it does; on a loaded two-core machine starting an X server and
# a window manager beside a parallel build can take several times the usual.
until_ok() {
    local deadline=$((SECONDS + $1 * 3))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.05
    done
}

shot() {
    import -display "$DISPLAY" -window root "$outdir/e2e-$scenario-$1.png" || fail "screenshot $1"
}

# Bounding box "x y w h" of the pure blue (0,0,255) pixels on the screen:
# the selected tree row's name box, the only such blue the window draws
# while no file row is selected.
blue_box() {
    local f=$work/blue.png
    import -display "$DISPLAY" -window root "$f" || return 1
    convert "$f" -fill black +opaque 'rgb(0,0,255)' -trim -format '%w %h %X %Y' info: |
        awk '{ gsub(/\+/, "", $3); gsub(/\+/, "", $4); print $3, $4, $1, $2 }'
}

# A private display: Xvfb picks a free number and writes it once it listens.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
until_ok 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
until_ok 10 xdpyinfo || fail "display $DISPLAY does not answer"

openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
# Openbox names its client list once it manages windows; a window mapped
# before that may stay unmapped.
until_ok 10 sh -c 'xprop -root _NET_CLIENT_LIST | grep -q "window id"' ||
    { cat "$work/openbox.log" >&2; fail "openbox did not start"; }

# The drive: C: with two directories and a few files.
root=$work/c
mkdir -p "$root/ALPHA/INNER" "$root/BETA"
echo "alpha" > "$root/ALPHA/A.TXT"
echo "readme" > "$root/README.TXT"
echo "go" > "$root/GO.CMD"

DORVANT_DRIVES="C=$root" "$dorvant" >"$work/dorvant.log" 2>&1 &
app_pid=$!

find_window() { xdotool search --onlyvisible --name '^Dorvant$' | head -n1 | grep .; }
until_ok 20 find_window || fail "no window titled Dorvant"
win=$(find_window)
xdotool windowactivate --sync "$win" || fail "window could not be activated"

case $scenario in
exit)
    # The pull-down is a window of its own: wait until one more shows.
    count_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
    before=$(count_windows)
    xdotool key --window "$win" alt+f
    until_ok 5 test "$(count_windows)" -gt "$before" || fail "the File pull-down did not open"
    shot file-menu
    xdotool key x
    deadline=$((SECONDS + 10))
    while kill -0 "$app_pid" 2>/dev/null; do
        [ $SECONDS -ge $deadline ] && fail "dorvant still runs after File/Exit"
        sleep 0.05
    done
    wait "$app_pid"
    status=$?
    app_pid=
    [ "$status" -eq 0 ] || fail "exit status $status"
    ;;
browse)
    # The tree has the focus: Home selects drive C:, Enter expands it, Down
    # selects ALPHA, its first directory.
    xdotool key --window "$win" Home
    until_ok 5 blue_box || fail "selecting C: shows no selected row"
    read -r x1 y1 _ _ < <(blue_box)
    shot drive
    xdotool key --window "$win" Return
    xdotool key --window "$win" Down
    moved() { read -r x y _ _ < <(blue_box) && [ "$x" -eq $((x1 + 20)) ] && [ "$y" -eq $((y1 + 18)) ]; }
    until_ok 5 moved || fail "ALPHA is not selected one row and one level below C: (C: at $x1,$y1; now $(blue_box))"
    shot subdirectory
    ;;
*)
    # Scenarios of other folders live beside this script and share its set-up.
    scenario_file=$(dirname "$0")/scenario_$scenario.sh
    [ -f "$scenario_file" ] || fail "unknown scenario $scenario"
    . "$scenario_file"
    ;;
esac
echo "PASS: $scenario"
