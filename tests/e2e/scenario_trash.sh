# Sourced by e2e.sh once the main window shows.
#
# Options / Delete to Trash, then Del on README.TXT answered Yes: the file
# must be in the home trash ($XDG_DATA_HOME/Trash) with an info file in
# the Trash standard's format, and the switch kept in the profile at exit.
. "$(dirname "$0")/scenario_restart_common.sh"
. "$(dirname "$0")/scenario_fileops_common.sh"

count_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
before=$(count_windows)
xdotool key --window "$win" alt+o
until_ok 5 test "$(count_windows)" -gt "$before" || fail "the Options pull-down did not open"
shot options-menu
xdotool key t

# The list of C: is ALPHA, BETA, GO.CMD, README.TXT: End is README.TXT.
open_on_row End Delete Delete
xdotool key Return
answer_yes "Confirm Delete"
trash=$XDG_DATA_HOME/Trash
until_ok 10 test -f "$trash/files/README.TXT" || fail "README.TXT is not in the trash"
[ ! -e "$root/README.TXT" ] || fail "README.TXT is still in C:"
[ "$(cat "$trash/files/README.TXT")" = "readme" ] || fail "the trashed file is not README.TXT"
info=$trash/info/README.TXT.trashinfo
[ -f "$info" ] || fail "no info file beside it"
printf -v expected '[Trash Info]\nPath=%s/README.TXT\n' "$(realpath "$root")"
[ "$(head -n 2 "$info")" = "${expected%$'\n'}" ] || fail "the info file's head is: $(cat "$info")"
sed -n 3p "$info" | grep -Eqx 'DeletionDate=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}' ||
    fail "no deletion date in the format: $(cat "$info")"
[ "$(wc -l < "$info")" -eq 3 ] || fail "the info file holds more than its three lines: $(cat "$info")"
[ -d "$root/ALPHA" ] && [ -d "$root/BETA" ] && [ -f "$root/GO.CMD" ] || fail "more than README.TXT went"
shot trashed

exit_run
grep -qx 'DeleteToTrash=1' "$XDG_CONFIG_HOME/dorvant/DORVANT.INI" ||
    fail "the switch was not kept in the profile: $(cat "$XDG_CONFIG_HOME/dorvant/DORVANT.INI" 2>&1)"
