# Sourced by e2e.sh once the main window shows, started in C:\R: Select
# All, F7, "*.text" as the destination, "Confirm Move" answered Yes. The
# pattern's extension is kept whole: a.txt becomes a.text, not a.tex.
. "$(dirname "$0")/scenario_fileops_common.sh"

select_all_in_list
xdotool key --window "$win" F7
until_ok 10 named_window Move || fail "F7 opened no Move dialog"
xdotool type '*.text'
xdotool key Return
answer_yes "Confirm Move"
until_ok 10 test -f "$root/R/a.text" || fail "a.txt did not become a.text ($(ls "$root/R" | tr '\n' ' '))"
until_ok 10 test -f "$root/R/b.text" || fail "b.txt did not become b.text"
[ "$(cat "$root/R/a.text")" = text ] || fail "a.text holds '$(cat "$root/R/a.text")'"
[ "$(ls "$root/R" | wc -l)" -eq 2 ] || fail "R holds $(ls "$root/R" | tr '\n' ' ')"
shot renamed
