# Sourced by e2e.sh once the main window shows: a box whose caption is
# longer than its text ("Invalid Target Directory" over "Invalid drive Q:",
# from a copy to a drive that does not exist) is wide enough for the window
# manager to draw the whole caption beside the window's icon and its
# title-bar buttons, and it asks for no minimize or maximize button.
. "$(dirname "$0")/scenario_fileops_common.sh"

caption="Invalid Target Directory"
open_on_row End F8 Copy
xdotool type 'Q:\'
xdotool key Return
answer_yes "Confirm Copy"
until_ok 10 named_window "$caption" || fail "no $caption box"
box=$(named_window "$caption")
shot box-caption

# The caption as openbox's default configuration draws it (sans, 8 points,
# bold, at the screen's resolution), and the title bar's height from the
# frame extents: each of the icon and three buttons takes at most that much.
font=$(fc-match -f '%{file}' 'sans:bold')
dpi=$(xdpyinfo | awk '/resolution:/ { split($2, r, "x"); print r[1]; exit }')
text_width=$(convert -font "$font" -pointsize 8 -density "$dpi" label:"$caption" -format '%w' info:)
read -r left right top _ < <(xprop -id "$box" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
client_width=$(xwininfo -id "$box" | awk '/Width:/ { print $2 }')
frame_width=$((client_width + left + right))
need=$((text_width + 4 * top))
[ "$frame_width" -ge "$need" ] ||
    fail "the box is $frame_width pixels wide; its caption needs $text_width and the title bar's icon and buttons $((4 * top))"

# Motif hints: functions (2nd field) and decorations (3rd) name neither
# minimize (0x08, 0x20) nor maximize (0x10, 0x40).
read -r _ functions decorations _ < <(xprop -id "$box" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
[ $((functions & 0x18)) -eq 0 ] && [ $((decorations & 0x60)) -eq 0 ] ||
    fail "the box asks for minimize or maximize (functions $functions, decorations $decorations)"

xdotool key Return
until_ok 10 sh -c "! xdotool search --onlyvisible --name '^$caption\$' | grep -q ." || fail "the box stays open"
