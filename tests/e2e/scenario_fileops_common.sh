# Steps shared by the file operation scenarios, sourced by them (win,
# until_ok, blue_box, shot, fail and app_pid are e2e.sh's own).

named_window() { xdotool search --onlyvisible --name "^$1\$" | head -n1 | grep .; }

# open_on_row ROWKEY KEY CAPTION: Home lists C: in the file list (ALPHA,
# BETA, GO.CMD, README.TXT), Tab moves to the file list, ROWKEY to a row,
# Space selects it; KEY then opens the dialog titled CAPTION.
open_on_row() {
    xdotool key --window "$win" Home
    until_ok 5 blue_box || fail "selecting C: shows no selected row"
    xdotool key --window "$win" Tab "$1" space
    xdotool key --window "$win" "$2"
    until_ok 10 named_window "$3" || fail "$2 opened no $3 dialog"
    shot "${3// /-}-dialog"
}

# answer_yes CAPTION: waits for the question and presses its default, Yes.
answer_yes() {
    until_ok 10 named_window "$1" || fail "no $1 question"
    shot "${1// /-}"
    xdotool key Return
}

# select_all_in_list: Tab moves to the file list, Edit/Select All selects
# every row.
select_all_in_list() {
    xdotool key --window "$win" Tab alt+e
    until_ok 5 sh -c 'test "$(xdotool search --onlyvisible --pid '"$app_pid"' | wc -l)" -gt 1' ||
        fail "the Edit pull-down did not open"
    xdotool key a
}
