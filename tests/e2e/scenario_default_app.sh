# Sourced by e2e.sh once the main window shows. ARGV_RECORDER names the
# recorder program (set by CTest).
#
# Enter on a file that no association covers must start the desktop's
# default application: the xdg-open found first on PATH (a recorder here,
# ahead of a second one later on PATH and of one planted in the listed
# directory), with the file's Linux path as its one argument.

[ -x "${ARGV_RECORDER:-}" ] || fail "ARGV_RECORDER does not name the recorder"
. "$(dirname "$0")/scenario_restart_common.sh"
. "$(dirname "$0")/scenario_fileops_common.sh"
exit_run

mkdir -p "$work/first" "$work/second"
for opener in "$work/first/xdg-open" "$work/second/xdg-open" "$root/xdg-open"; do
    cp "$ARGV_RECORDER" "$opener"
done
record=$work/record
start_run ARGV_RECORD_FILE="$record" PATH="$work/first:$work/second:$PATH"

# The list of C: is ALPHA, BETA, GO.CMD, README.TXT, xdg-open: End is the
# planted opener, one row up README.TXT.
open_row() {
    xdotool key --window "$win" Home
    until_ok 5 blue_box || fail "selecting C: shows no selected row"
    xdotool key --window "$win" Tab End Up Return
}
open_row
until_ok 10 test -f "$record" || fail "nothing was started"
shot opened

mapfile -d '' fields < "$record"
[ "${#fields[@]}" -eq 5 ] || fail "argv is not the program and one argument: ${fields[*]:3}"
[ "${fields[3]}" = "$work/first/xdg-open" ] || fail "the opener is '${fields[3]}', not the first on PATH"
[ "${fields[4]}" = "$root/README.TXT" ] || fail "the argument is '${fields[4]}'"
[ "${fields[0]}" = "$(realpath "$root")" ] || fail "started in '${fields[0]}'"
