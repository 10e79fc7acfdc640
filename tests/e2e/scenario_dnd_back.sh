# Sourced by e2e.sh: README.TXT is dragged out of the main window and back
# onto its file list. The drop is the program's own drag coming back:
# nothing is copied or moved, no message comes up, and the conversation is
# closed, so File/Exit ends the program.
. "$(dirname "$0")/scenario_dnd_common.sh"

place "$win" 0 0 600 480
select_readme

# Out below the window, then back over the file list.
x0=$((bx + bw - 4)) y0=$((by + bh - 4))
xdotool mousemove --sync "$x0" "$y0"
xdotool mousedown 3
for y in $(seq $((y0 + 40)) 40 700) $(seq 660 -40 $((y0 + 20))); do
    xdotool mousemove --sync "$x0" "$y"
    sleep 0.05
done
xdotool mousemove --sync $((x0 + 2)) "$y0"
sleep 0.05
xdotool mouseup 3
shot dropped-back

[ "$(ls "$root" | tr '\n' ' ')" = "ALPHA BETA GO.CMD README.TXT " ] || fail "C: now holds $(ls "$root")"
[ "$(cat "$root/README.TXT")" = readme ] || fail "README.TXT changed"
exit_by_menu
