# Sourced by e2e.sh: README.TXT is dragged out of the main window and back
# onto its file list. The drop is the program's own drag coming back:
# nothing is copied or moved, no message comes up, and the conversation is
# closed, so File/Exit ends the program.
. "$(dirname "$0")/scenario_dnd_common.sh"

place "$win" 0 0 600 480
xdotool windowactivate --sync "$win"
xdotool key --window "$win" Home
until_ok 5 blue_box || fail "selecting C: shows no selected row"
read -r _ _ _ h_tree < <(blue_box)
xdotool key --window "$win" Tab End space
grown() { read -r _ _ _ h < <(blue_box) && [ "$h" -gt $((h_tree + 40)) ]; }
until_ok 5 grown || fail "README.TXT was not selected"
read -r bx by bw bh < <(blue_box)

# Out below the window, then back over the file list.
x0=$((bx + bw - 4)) y0=$((by + bh - 4))
xdotool mousemove --sync "$x0" "$y0"
xdotool mousedown 3
for y in $(seq "$y0" 40 700) $(seq 700 -40 "$y0"); do
    xdotool mousemove --sync "$x0" "$y"
    sleep 0.05
done
xdotool mousemove --sync $((x0 + 2)) "$y0"
sleep 0.05
xdotool mouseup 3
shot dropped-back

[ "$(ls "$root" | tr '\n' ' ')" = "ALPHA BETA GO.CMD README.TXT " ] || fail "C: now holds $(ls "$root")"
[ "$(cat "$root/README.TXT")" = readme ] || fail "README.TXT changed"
xdotool windowactivate --sync "$win"
xdotool key --window "$win" alt+f
sleep 0.3
xdotool key x
deadline=$((SECONDS + 10))
while kill -0 "$app_pid" 2>/dev/null; do
    [ $SECONDS -ge $deadline ] && fail "File/Exit did not end the program (a box: $(xdotool search --onlyvisible --name "Dropped" 2>/dev/null))"
    sleep 0.05
done
wait "$app_pid"
app_pid=
