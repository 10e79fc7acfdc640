# Shared by the drag scenarios (sourced after e2e.sh's set-up): the peer
# application, window placement and a drag driven in steps.

peer=${DORVANT_DNDPEER:?DORVANT_DNDPEER names the peer application}

named_window() { xdotool search --onlyvisible --name "^$1\$" | head -n1 | grep .; }

# start_peer TITLE ARGS...: starts the peer and waits for its window; the
# window id is left in peer_win. The X server's end ends it too; it is also
# killed with the window manager.
start_peer() {
    local title=$1
    shift
    "$peer" "$@" >"$work/peer.log" 2>&1 &
    wm_pid="$wm_pid $!"
    until_ok 20 named_window "$title" || fail "no window titled $title"
    peer_win=$(named_window "$title")
}

# place WINDOW X Y W H, and wait until the window is there.
place() {
    xdotool windowsize --sync "$1" "$4" "$5"
    xdotool windowmove --sync "$1" "$2" "$3"
    at() { eval "$(xdotool getwindowgeometry --shell "$1")"; [ "$WIDTH" -eq "$4" ] && [ "$HEIGHT" -eq "$5" ]; }
    until_ok 5 at "$@" || fail "window $1 is not $4x$5"
}

# centre WINDOW: prints "x y" of its middle on the screen.
centre() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
}

# drag BUTTON X1 Y1 X2 Y2: presses at the first point, moves in steps to the
# second and releases there, as a hand would. A function while_dragging, when
# defined, runs just before the release.
drag() {
    local button=$1 x1=$2 y1=$3 x2=$4 y2=$5 i
    xdotool mousemove --sync "$x1" "$y1"
    xdotool mousedown "$button"
    for i in $(seq 1 20); do
        xdotool mousemove --sync $((x1 + (x2 - x1) * i / 20)) $((y1 + (y2 - y1) * i / 20))
        sleep 0.05
    done
    # A few small moves over the target let the drop target answer.
    for i in 1 2 3; do
        xdotool mousemove --sync $((x2 + i)) "$y2"
        sleep 0.05
    done
    if declare -F while_dragging >/dev/null; then while_dragging; fi
    xdotool mouseup "$button"
}

# select_readme: Home lists C: (ALPHA, BETA, GO.CMD, README.TXT) and
# README.TXT, the last row, is selected from the keyboard. The blue of the
# selection then reaches from the tree's C: down to README.TXT's name box;
# its box is left in bx by bw bh, so (bx + bw - 4, by + bh - 4) lies on
# README.TXT's row.
select_readme() {
    xdotool windowactivate --sync "$win"
    xdotool key --window "$win" Home
    until_ok 5 blue_box || fail "selecting C: shows no selected row"
    local h_tree
    read -r _ _ _ h_tree < <(blue_box)
    xdotool key --window "$win" Tab End space
    grown() { read -r _ _ _ h < <(blue_box) && [ "$h" -gt $((h_tree + 40)) ]; }
    until_ok 5 grown || fail "README.TXT was not selected"
    read -r bx by bw bh < <(blue_box)
}

# exit_by_menu: File/Exit, which ends the program only when no drag
# conversation is open (and no message box waits).
exit_by_menu() {
    xdotool windowactivate --sync "$win"
    xdotool key --window "$win" alt+f
    sleep 0.3
    xdotool key x
    until_ok 10 sh -c "! kill -0 $app_pid" || fail "File/Exit did not end the program (a message box or an open conversation holds it)"
    wait "$app_pid"
    app_pid=
}
