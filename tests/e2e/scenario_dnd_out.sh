# Sourced by e2e.sh: README.TXT, selected in the file list, is dragged with
# mouse button 2 out of the main window onto another application, which
# receives it as a file:// URL and its path as text. The program deletes
# nothing, although the target agreed a move; afterwards no conversation is
# open, so File/Exit ends the program.
. "$(dirname "$0")/scenario_dnd_common.sh"

dropped=$work/dropped.txt
start_peer "DndPeer Target" target "$dropped"
place "$win" 0 0 600 480
place "$peer_win" 680 100 300 250

select_readme
shot selected

# While the drag runs its conversation is open: the frame's hints offer the
# window manager no Close (openbox reads them only when a window is mapped,
# so the close request itself is refused by the program as well).
close_offered() {
    local functions
    functions=$(xprop -id "$win" _MOTIF_WM_HINTS | sed -n 's/.*= *[^,]*, *\([^,]*\),.*/\1/p')
    [ -z "$functions" ] || [ $((functions & 0x21)) -ne 0 ]
}
while_dragging() {
    close_offered && echo offered > "$work/close-during.txt"
    echo checked >> "$work/close-during.txt"
}
read -r tx ty < <(centre "$peer_win")
drag 3 $((bx + bw - 4)) $((by + bh - 4)) "$tx" "$ty"
until_ok 10 test -s "$dropped" || fail "the peer received no drop"
shot dropped
grep -qx "file://$root/README.TXT" "$dropped" || fail "no file URL of README.TXT: $(cat "$dropped")"
grep -qx "text:$root/README.TXT" "$dropped" || fail "no Linux path as text: $(cat "$dropped")"
[ "$(cat "$root/README.TXT")" = readme ] || fail "README.TXT is gone from its directory"
grep -q offered "$work/close-during.txt" && fail "Close was offered while the drag ran"
grep -q checked "$work/close-during.txt" || fail "the hints were not read during the drag"
until_ok 5 close_offered || fail "Close is not offered again after the drag"

exit_by_menu
