# Sourced by e2e.sh once the main window shows: File / Create Directory
# with a two-level name relative to the listed directory, checked on the
# disk.
. "$(dirname "$0")/scenario_fileops_common.sh"

xdotool key --window "$win" Home
until_ok 5 blue_box || fail "selecting C: shows no selected row"
xdotool key --window "$win" alt+f
xdotool key e
until_ok 10 named_window "Create Directory" || fail "File/Create Directory opened no dialog"
xdotool type 'NEW\SUB'
shot create-dialog
xdotool key Return
until_ok 10 test -d "$root/NEW/SUB" || fail "NEW\\SUB was not made"
until_ok 10 sh -c '! xdotool search --onlyvisible --name "^Create Directory\$" | grep -q .' || fail "the dialog stays open"
shot created
