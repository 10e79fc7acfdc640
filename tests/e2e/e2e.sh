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

# Only the X server started below is talked to.
unset DISPLAY
work=$(mktemp -d /tmp/dorvant-e2e-XXXXXX)
xvfb_pid= wm_pid= app_pid= helper_pids=

cleanup() {
    for pid in $app_pid $helper_pids $wm_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

# The last lines of each log the run wrote, named.
show_logs() {
    local log
    for log in "$work"/xvfb.log "$work"/openbox*.log "$work"/dorvant.log; do
        [ -s "$log" ] || continue
        echo "--- ${log##*/}" >&2
        tail -n 40 "$log" >&2
    done
}

fail() {
    echo "FAIL: $*" >&2
    show_logs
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

# Bounding box "x y w h" of the pixels in the selection's blue on the
# screen: the selected tree row's name box, the only such blue the window
# draws while no file row is selected. The rows take the selection's colour
# from the desktop's scheme; on this X server no desktop sets one, and Qt's
# own (Fusion's) highlight is #308cc6.
blue_box() {
    local f=$work/blue.png
    import -display "$DISPLAY" -window root "$f" || return 1
    convert "$f" -fill black +opaque 'rgb(48,140,198)' -trim -format '%w %h %X %Y' info: |
        awk '{ gsub(/\+/, "", $3); gsub(/\+/, "", $4); print $3, $4, $1, $2 }'
}

# A private display: Xvfb picks a free number and writes it once it listens.
# -noreset: by default the server resets when its last client leaves, and a
# client that connects during that reset is dropped; xdpyinfo below is the
# first client, so the window manager, started right after it, was refused
# now and then ("Failed to open the display") under the load of a parallel
# build. The cookie, valid for whatever number the server picks, keeps
# clients of other X servers on this machine (a number freed by one and
# taken by the next) off this one, and this run's clients off theirs.
export XAUTHORITY=$work/xauth
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
echo "ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $cookie" |
    xauth -q -f "$XAUTHORITY" nmerge - || fail "no X authority file"
# Nothing of the user's: settings and caches of the window manager and the
# program, and the program's profile, stay in this run's directory.
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
exec 3> "$work/display"
Xvfb -displayfd 3 -noreset -auth "$XAUTHORITY" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
until_ok 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"
until_ok 10 xdpyinfo || fail "display $DISPLAY does not answer"

# Openbox names its client list once it manages windows; a window mapped
# before that may stay unmapped. A window manager that ends before that is
# started again, twice at most, each with a log of its own.
wm_managing() { xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q "window id"; }
wm_up() { wm_managing || ! kill -0 "$wm_pid" 2>/dev/null; }
for attempt in 1 2 3; do
    openbox >"$work/openbox-$attempt.log" 2>&1 &
    wm_pid=$!
    until_ok 10 wm_up || break
    kill -0 "$wm_pid" 2>/dev/null && break
    wait "$wm_pid"
    echo "openbox ended at once (status $?), attempt $attempt" >&2
    wm_pid=
done
[ -n "$wm_pid" ] && wm_managing || fail "openbox did not start"

# The drive: C: with two directories and a few files.
root=$work/c
mkdir -p "$root/ALPHA/INNER" "$root/BETA"
echo "alpha" > "$root/ALPHA/A.TXT"
echo "readme" > "$root/README.TXT"
echo "go" > "$root/GO.CMD"

# A scenario may start a service the program needs (the accessibility bus),
# add to the drive and give the program its command line in
# scenario_NAME.before.sh beside this script.
dorvant_args=()
before_file=$(dirname "$0")/scenario_$scenario.before.sh
[ -f "$before_file" ] && . "$before_file"

DORVANT_DRIVES="C=$root" "$dorvant" "${dorvant_args[@]}" >"$work/dorvant.log" 2>&1 &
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
