# Sourced by e2e.sh once the main window shows, started as
# "dorvant proj/.git": the file list must list the repository. What it
# lists is copied whole (Select All, F8, a Linux path typed as the target,
# "Confirm Copy" answered Yes) and checked on the disk.
. "$(dirname "$0")/scenario_fileops_common.sh"

# No box: the hidden directory is opened, not refused.
until_ok 5 sh -c '! xdotool search --onlyvisible --name "^(Hidden Directory|Directory Not Shown)\$" | grep -q .' ||
    fail "a box refused the hidden directory"
shot started
select_all_in_list
xdotool key --window "$win" F8
until_ok 10 named_window Copy || fail "F8 opened no Copy dialog"
xdotool type "$root/OUT"
xdotool key Return
answer_yes "Confirm Copy"
for f in HEAD config objects/ab/cdef; do
    until_ok 10 test -f "$root/OUT/$f" || fail "the list of proj/.git did not hold $f"
done
[ -d "$root/OUT/refs/heads" ] || fail "refs did not come along"
[ ! -e "$root/OUT/main.c" ] || fail "the project itself was listed, not its repository"
shot copied
