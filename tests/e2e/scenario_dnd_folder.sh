# Sourced by e2e.sh: another application drags the folder ALPHA onto the
# file list, which shows C:\BETA. With Ctrl held it is copied whole: its
# dot-file, its pair of hard links, its link and its subdirectory arrive,
# and ALPHA stays. Dragged again without Ctrl, a move, its names exist in
# BETA\ALPHA now: the overwrite question comes before anything is done,
# and Cancel leaves both sides as they were.
. "$(dirname "$0")/scenario_dnd_common.sh"

echo hidden > "$root/ALPHA/.hidden"
ln "$root/ALPHA/A.TXT" "$root/ALPHA/PAIR.TXT"
ln -s A.TXT "$root/ALPHA/LINK"
echo inner > "$root/ALPHA/INNER/I.TXT"

result=$work/result.txt
start_peer "DndPeer Source" source "$result" "$root/ALPHA"
place "$win" 0 0 600 480
place "$peer_win" 680 300 300 250

# Home selects C:, Enter expands it, and two rows down BETA is listed.
xdotool windowactivate --sync "$win"
xdotool key --window "$win" Home
until_ok 5 blue_box || fail "selecting C: shows no selected row"
read -r x1 y1 _ _ < <(blue_box)
xdotool key --window "$win" Return Down Down
on_beta() { read -r x y _ _ < <(blue_box) && [ "$x" -eq $((x1 + 20)) ] && [ "$y" -eq $((y1 + 36)) ]; }
until_ok 5 on_beta || fail "BETA is not selected two rows below C: (C: at $x1,$y1; now $(blue_box))"

eval "$(xdotool getwindowgeometry --shell "$win")"
read -r sx sy < <(centre "$peer_win")
tx=$((X + WIDTH * 3 / 4)) ty=$((Y + HEIGHT / 2))

copy=$root/BETA/ALPHA
arrived() {
    [ "$(cat "$copy/A.TXT")" = alpha ] && [ "$(cat "$copy/.hidden")" = hidden ] &&
        [ "$(cat "$copy/INNER/I.TXT")" = inner ] &&
        [ "$(stat -c %i "$copy/A.TXT")" = "$(stat -c %i "$copy/PAIR.TXT")" ] &&
        [ -L "$copy/LINK" ] && [ "$(readlink "$copy/LINK")" = A.TXT ]
}
xdotool keydown ctrl
drag 1 "$sx" "$sy" "$tx" "$ty"
xdotool keyup ctrl
until_ok 10 test -s "$result" || fail "the drag did not end in the peer"
until_ok 10 arrived || fail "ALPHA did not arrive whole in BETA: $(cd "$root/BETA" && find . -printf '%p %y %n\n')"
shot folder-copied
[ "$(cat "$root/ALPHA/A.TXT")" = alpha ] || fail "the copied folder's source changed"
[ "$(cat "$result")" = copy ] || fail "the source was told '$(cat "$result")', not copy"

no_window() { ! named_window "$1"; }
echo mine > "$copy/A.TXT"
rm -f "$result"
drag 1 "$sx" "$sy" "$tx" "$ty"
until_ok 10 named_window "Confirm Overwrite" || fail "no question before names in BETA\\ALPHA were replaced"
shot asked-first
xdotool key Escape
until_ok 10 no_window "Confirm Overwrite" || fail "the question stays after Cancel"
until_ok 10 test -s "$result" || fail "the second drag did not end in the peer"
[ "$(cat "$copy/A.TXT")" = mine ] || fail "the user's A.TXT holds '$(cat "$copy/A.TXT")' after Cancel"
[ "$(cat "$root/ALPHA/A.TXT")" = alpha ] || fail "the cancelled move changed its source"
[ -f "$root/ALPHA/INNER/I.TXT" ] || fail "the cancelled move removed a source"
exit_by_menu
