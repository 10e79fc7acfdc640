# Shared by the drops from a source that writes its item itself (sourced
# after e2e.sh's set-up): the main window lists C:, and each drop is one
# run of the source, dragged from its window onto the file list.
. "$(dirname "$0")/scenario_dnd_common.sh"
. "$(dirname "$0")/scenario_fileops_common.sh"

xds=${DORVANT_XDSSOURCE:?DORVANT_XDSSOURCE names the source that writes its item}

place "$win" 0 0 600 480
xdotool windowactivate --sync "$win"
xdotool key --window "$win" Home
until_ok 5 blue_box || fail "selecting C: shows no selected row"

# xds_drag RESULT NAME MODE [CONTENT]: a new source with these arguments
# (see xdssource.cpp), dragged onto the file list.
xds_drag() {
    local result=$1
    rm -f "$result"
    peer=$xds start_peer XdsSource "$@"
    place "$peer_win" 680 300 300 250
    eval "$(xdotool getwindowgeometry --shell "$win")"
    read -r sx sy < <(centre "$peer_win")
    drag 1 "$sx" "$sy" $((X + WIDTH * 3 / 4)) $((Y + HEIGHT / 2))
}

# xds_done RESULT: waits for the end of the source's drag, and for its
# window to go.
xds_done() {
    until_ok 20 test -s "$1" || fail "the drag did not end in the source"
    until_ok 10 no_window XdsSource || fail "the source still runs"
}

no_window() { ! named_window "$1"; }

# report_once CAPTION: the box shows, is answered, and no second one follows.
report_once() {
    until_ok 10 named_window "$1" || fail "no $1 box"
    shot "${1// /-}"
    xdotool key Return
    until_ok 10 no_window "$1" || fail "the $1 box stays"
}
