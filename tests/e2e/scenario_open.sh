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

. "$(dirname "$0")/scenario_restart_common.sh"
exit_run

mkdir -p "$root/BIN"
cp "$ARGV_RECORDER" "$root/BIN/REC.EXE"
echo "note" > "$root/ALPHA/MY NOTE.DOC"
# Without the kind field: the exit writes the record back with it.
printf '[filetypes]\nType1=DOC,Document,C:\\BIN\\REC.EXE\n' > "$root/DORVANT.INI"

record=$work/record
start_run HOME="$work" XDG_STATE_HOME="$work/state" ARGV_RECORD_FILE="$record"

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
