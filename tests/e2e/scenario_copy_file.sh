# Sourced by e2e.sh once the main window shows: F8 copies the selected
# README.TXT to the typed destination BETA, "Confirm Copy" is answered Yes,
# and the copy is checked on the disk.
. "$(dirname "$0")/scenario_fileops_common.sh"

open_on_row End F8 Copy
# The destination field has the focus: the name is typed at once.
xdotool type BETA
xdotool key Return
answer_yes "Confirm Copy"
until_ok 10 test -f "$root/BETA/README.TXT" || fail "BETA\\README.TXT was not made"
until_ok 10 sh -c '! xdotool search --onlyvisible --name "^Copy\$" | grep -q .' || fail "the Copy dialog stays open"
[ "$(cat "$root/BETA/README.TXT")" = readme ] || fail "the copy holds '$(cat "$root/BETA/README.TXT")'"
[ "$(cat "$root/README.TXT")" = readme ] || fail "the source changed"
shot copied
