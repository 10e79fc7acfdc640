# Sourced by e2e.sh once the main window shows: Del on the selected
# directory ALPHA, which holds a file and a subdirectory, answered Yes to
# "Confirm Delete"; the tree must be gone from the disk and everything else
# stay.
. "$(dirname "$0")/scenario_fileops_common.sh"

open_on_row Home Delete Delete
xdotool key Return
answer_yes "Confirm Delete"
until_ok 10 test ! -e "$root/ALPHA" || fail "ALPHA is still on the disk"
[ -d "$root/BETA" ] && [ -f "$root/README.TXT" ] && [ -f "$root/GO.CMD" ] || fail "more than ALPHA was deleted"
shot deleted
