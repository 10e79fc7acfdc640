# Sourced by e2e.sh once the main window shows. While one directory of
# 100,000 files is being copied through the Copy dialog, the main window
# answers the window manager's ping within a second; Escape stops the copy
# within a second; every file at the target is whole and nothing else is
# there; the source is whole; and File/Exit ends the program with status 0.
. "$(dirname "$0")/scenario_fileops_common.sh"
opwatch=${DORVANT_OPWATCH:?the opwatch helper}

# C:\flat, listed after ALPHA and BETA. "C:\DEST\" names a directory to make
# (without the backslash DEST would be a rename pattern).
sh "$(dirname "$0")/../../bench/make-flat-data.sh" "$root" 100000 >/dev/null || fail "no data for the copy"
before=$("$opwatch" digest "$root/flat") || fail "the source can not be read"

xdotool key --window "$win" Home
until_ok 5 blue_box || fail "selecting C: shows no selected row"
xdotool key --window "$win" Tab Home Down Down space
xdotool key --window "$win" F8
until_ok 10 named_window Copy || fail "F8 opened no Copy dialog"
copy=$(named_window Copy)
xdotool type 'C:\DEST\'
xdotool key Return
answer_yes "Confirm Copy"
answer_yes "Confirm Directory Create"

copied() { ls -U "$root/DEST/flat" 2>/dev/null | wc -l; }
until_ok 30 test "$(copied)" -ge 200 || fail "the copy did not start"
slowest=$("$opwatch" ping "$win" 5) || fail "the main window did not answer the ping while the copy ran"
[ "$slowest" -lt 1000 ] || fail "the main window answered the ping after $slowest ms"
shot copying

xdotool windowactivate --sync "$copy" key Escape
pressed=$(date +%s%N)
dialog_gone() { ! xdotool search --onlyvisible --name '^Copy$' | grep -q .; }
until_ok 10 dialog_gone || fail "the Copy dialog stays open after Escape"
stopped_ms=$(( ($(date +%s%N) - pressed) / 1000000 ))
[ "$stopped_ms" -lt 1000 ] || fail "Escape took $stopped_ms ms to stop the copy"
n=$(copied)
[ "$n" -lt 100000 ] || fail "the copy ran to its end before Escape"
whole=$("$opwatch" whole "$root/flat" "$root/DEST/flat") || fail "at the target: $whole"
after=$("$opwatch" digest "$root/flat")
[ "$after" = "$before" ] || fail "the source changed: $before, now $after"
echo "ping answered within $slowest ms; Escape stopped the copy in $stopped_ms ms after $whole of 100000 files" >&2
shot stopped

count_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
before_menu=$(count_windows)
xdotool windowactivate --sync "$win" key alt+f
until_ok 5 test "$(count_windows)" -gt "$before_menu" || fail "the File pull-down did not open"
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
