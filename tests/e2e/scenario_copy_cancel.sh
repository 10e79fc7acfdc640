# Sourced by e2e.sh once the main window shows. While one directory of
# 100,000 files is being copied through the Copy dialog, the main window
# answers the window manager's ping within a second; Escape stops the copy
# within a second; every file at the target is whole and nothing else is
# there; the source is whole; and File/Exit ends the program with status 0.
. "$(dirname "$0")/scenario_fileops_common.sh"
opwatch=${DORVANT_OPWATCH:?the opwatch helper}

# C:\AFLAT, the first row of the list, with the files of the flat
# benchmark. "C:\DEST\" names a directory to make (without the backslash
# DEST would be a rename pattern).
sh "$(dirname "$0")/../../bench/make-flat-data.sh" "$work" 100000 >/dev/null || fail "no data for the copy"
mv "$work/flat" "$root/AFLAT" || fail "no data for the copy"
src=$root/AFLAT
dst=$root/DEST/AFLAT
before=$("$opwatch" digest "$src") || fail "the source can not be read"

xdotool key --window "$win" Home
until_ok 5 blue_box || fail "selecting C: shows no selected row"
xdotool key --window "$win" Tab Home space
xdotool key --window "$win" F8
until_ok 10 named_window Copy || fail "F8 opened no Copy dialog"
copy=$(named_window Copy)
xdotool type 'C:\DEST\'
xdotool key Return
answer_yes "Confirm Copy"
answer_yes "Confirm Directory Create"

copied() { ls -U "$dst" 2>/dev/null | wc -l; }
started() { [ "$(copied)" -ge 200 ]; }
until_ok 30 started || fail "the copy did not start (C:\\DEST holds: $(ls "$root/DEST" 2>&1))"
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
whole=$("$opwatch" whole "$src" "$dst") || fail "at the target: $whole"
after=$("$opwatch" digest "$src")
[ "$after" = "$before" ] || fail "the source changed: $before, now $after"
echo "ping answered within $slowest ms; Escape stopped the copy in $stopped_ms ms after $whole of 100000 files" >&2
shot stopped

xdotool windowactivate --sync "$win"
file_exit
