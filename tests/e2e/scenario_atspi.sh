# Sourced by e2e.sh once the main window shows: a client of the AT-SPI bus
# of our own reads what a screen reader reads. The panes are a tree and a
# list whose rows carry the names of the directories and files; the
# focused row follows the arrow keys, the selected row Space; the Copy
# dialog's fields are named by their labels.
client=${DORVANT_ATSPICLIENT:?the client program}
dump=$work/atspi.txt

# has PATTERN: the dump, read afresh, holds a line matching the extended
# regular expression (ROLE|NAME|DESCRIPTION|STATES, indented).
has() { "$client" dorvant >"$dump" 2>"$work/atspi.err" && grep -qE "^ *$1" "$dump"; }
expect() {
    until_ok 10 has "$1" || { cat "$dump" >&2; fail "$2"; }
}
# A row line with a state among its states.
row() { printf '%s\\|%s\\|%s\\|([a-z-]+,)*%s(,|$)' "$1" "$2" "$3" "$4"; }

expect 'tree\|All Folders\|' "no tree named All Folders on the bus"
expect "$(row 'tree item' 'C:' 'level 1' collapsed)" "no collapsed row C: in the tree"

# The tree has the focus: Home selects C:, Enter expands it, Down moves to
# ALPHA, one level below.
xdotool key --window "$win" Home
expect "$(row 'tree item' 'C:' 'level 1' focused)" "C: is not the focused row after Home"
xdotool key --window "$win" Return
expect "$(row 'tree item' 'BETA' 'level 2' showing)" "expanding C: shows no row BETA"
xdotool key --window "$win" Down
expect "$(row 'tree item' 'ALPHA' 'level 2' focused)" "ALPHA is not the focused row after Down"
expect "$(row 'tree item' 'ALPHA' 'level 2' selected)" "ALPHA is not the selected row after Down"
has "$(row 'tree item' 'C:' 'level 1' focused)" && fail "C: is still focused"

# The file list names its directory and its rows by their files: INNER,
# then A.TXT with its size. Tab moves there, Down to A.TXT, Space selects it.
expect "list\\|Contents of 'C:\\\\ALPHA'\\|" "the file list is not named after C:\\ALPHA"
xdotool key --window "$win" Tab Down
expect "$(row 'list item' 'A.TXT' '6 bytes,[^|]*' focused)" "A.TXT is not the focused file after Tab and Down"
has "$(row 'list item' 'A.TXT' '[^|]*' selected)" && fail "A.TXT is selected before Space"
xdotool key --window "$win" space
expect "$(row 'list item' 'A.TXT' '[^|]*' selected)" "A.TXT is not selected after Space"
shot selected

# The Copy dialog: its From and To fields by the names of their labels.
xdotool key --window "$win" F8
expect 'dialog\|Copy\|' "F8 opened no Copy dialog on the bus"
expect 'text\|To:\|' "the Copy dialog has no field named To:"
expect 'text\|From:\|' "the Copy dialog has no field named From:"
shot copy-dialog
xdotool key Escape
