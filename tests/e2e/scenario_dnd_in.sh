# Sourced by e2e.sh: another application drags ALPHA\A.TXT into the file
# list, which shows C:. On the same drive the default is a move: the copy
# thread copies the file into C: and then deletes the source, and the
# dragging application is told "copy", so it deletes nothing itself.
. "$(dirname "$0")/scenario_dnd_common.sh"

result=$work/result.txt
start_peer "DndPeer Source" source "$result" "$root/ALPHA/A.TXT"
place "$win" 0 0 600 480
place "$peer_win" 680 300 300 250

xdotool windowactivate --sync "$win"
xdotool key --window "$win" Home
until_ok 5 blue_box || fail "selecting C: shows no selected row"

eval "$(xdotool getwindowgeometry --shell "$win")"
read -r sx sy < <(centre "$peer_win")
drag 1 "$sx" "$sy" $((X + WIDTH * 3 / 4)) $((Y + HEIGHT / 2))
until_ok 10 test -s "$result" || fail "the drag did not end in the peer"
until_ok 10 test -f "$root/A.TXT" || fail "A.TXT did not arrive in C: (peer: $(cat "$result"))"
until_ok 10 test ! -e "$root/ALPHA/A.TXT" || fail "the moved source is still there"
shot dropped-in
[ "$(cat "$root/A.TXT")" = alpha ] || fail "A.TXT holds '$(cat "$root/A.TXT")'"
[ "$(cat "$result")" = copy ] || fail "the source was told '$(cat "$result")', not copy"
