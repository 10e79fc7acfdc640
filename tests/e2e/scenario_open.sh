# Sourced by e2e.sh once the main window shows (win, root, work, app_pid,
# dorvant, until_ok, find_window, blue_box, shot and fail are its own).
# ARGV_RECORDER names the recorder program (set by CTest).
#
# A document is double-clicked and must reach the program that DORVANT.INI
# associates with its extension as one argument, its Linux path, started in
# the directory the list shows. The profile is read at start, so the
# harness's run ends with File/Exit and a second run starts on the profile;
# its exit must write the association back in full. The run's directory is
# the home directory, so that the profile is judged up to there (above it
# lies /tmp, which every user may write), and the first start from the
# profile asks whether to use it.

[ -x "${ARGV_RECORDER:-}" ] || fail "ARGV_RECORDER does not name the recorder"

# File/Exit from the keyboard; the pull-down is a window of its own.
exit_run() {
    count_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
    local before
    before=$(count_windows)
    xdotool key --window "$win" alt+f
    until_ok 5 test "$(count_windows)" -gt "$before" || fail "the File pull-down did not open"
    xdotool key x
    until_ok 10 sh -c "! kill -0 $app_pid" || fail "dorvant still runs after File/Exit"
    wait "$app_pid" || fail "exit status $?"
    app_pid=
}
exit_run

mkdir -p "$root/BIN"
cp "$ARGV_RECORDER" "$root/BIN/REC.EXE"
echo "note" > "$root/ALPHA/MY NOTE.DOC"
# Without the kind field: the exit writes the record back with it.
printf '[filetypes]\nType1=DOC,Document,C:\\BIN\\REC.EXE\n' > "$root/DORVANT.INI"

record=$work/record
HOME=$work XDG_STATE_HOME=$work/state ARGV_RECORD_FILE=$record DORVANT_DRIVES="C=$root" "$dorvant" \
    >"$work/dorvant.log" 2>&1 &
app_pid=$!
until_ok 20 find_window || fail "the second run shows no window"
win=$(find_window)
xdotool windowactivate --sync "$win" || fail "window could not be activated"

# Home selects C:, Return expands it, Down selects ALPHA, whose list is
# INNER, A.TXT and MY NOTE.DOC: the document is the third row. The file
# list's rows start level with the tree's, so C:'s row gives the height.
xdotool key --window "$win" Home
until_ok 5 blue_box || fail "selecting C: shows no selected row"
read -r _ y1 _ h1 < <(blue_box)
xdotool key --window "$win" Return Down
moved() { read -r _ y _ _ < <(blue_box) && [ "$y" -eq $((y1 + 18)) ]; }
until_ok 5 moved || fail "ALPHA is not selected below C:"
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + WIDTH * 3 / 4)) $((y1 + h1 / 2 + 2 * 18))
shot before-double-click
xdotool click --repeat 2 --delay 60 1
named_window() { xdotool search --onlyvisible --name "^$1\$" | head -n1 | grep .; }
until_ok 10 named_window "Start Directory Profile" || fail "the profile was not asked about"
shot trust-question
xdotool key Return
until_ok 10 test -f "$record" || fail "nothing was started"
shot opened

mapfile -d '' fields < "$record"
expected_cwd=$(realpath "$root/ALPHA")
[ "${fields[0]}" = "$expected_cwd" ] || fail "started in '${fields[0]}', not $expected_cwd"
[ "${#fields[@]}" -eq 5 ] || fail "argv is not the program and one argument: ${fields[*]:3}"
[ "${fields[3]}" = "$root/BIN/REC.EXE" ] || fail "the program is '${fields[3]}'"
[ "${fields[4]}" = "$root/ALPHA/MY NOTE.DOC" ] || fail "the argument is '${fields[4]}'"

exit_run
grep -qx 'Type1=DOC,Document,C:\\BIN\\REC.EXE,6' "$root/DORVANT.INI" || fail "the exit did not write the association back: $(cat "$root/DORVANT.INI")"
grep -q "$root/DORVANT.INI" "$work/state/dorvant/trusted.ini" || fail "Yes was not kept"
