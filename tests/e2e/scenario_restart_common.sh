# Steps for scenarios that end the harness's run and start one of their
# own, sourced by them (win, root, work, app_pid, dorvant, until_ok,
# find_window and fail are e2e.sh's own).

# File/Exit from the keyboard; the pull-down is a window of its own. The
# main window is made active first: a dialog that closed may have left the
# focus nowhere.
exit_run() {
    count_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
    local before
    xdotool windowactivate --sync "$win" || fail "window could not be activated"
    before=$(count_windows)
    xdotool key --window "$win" alt+f
    until_ok 5 test "$(count_windows)" -gt "$before" || fail "the File pull-down did not open"
    xdotool key x
    until_ok 10 sh -c "! kill -0 $app_pid" || fail "dorvant still runs after File/Exit"
    wait "$app_pid" || fail "exit status $?"
    app_pid=
}

# start_run [NAME=VALUE...]: the program again on drive C:, with these
# variables set, until its window is active.
start_run() {
    env "$@" DORVANT_DRIVES="C=$root" "$dorvant" >"$work/dorvant.log" 2>&1 &
    app_pid=$!
    until_ok 20 find_window || fail "the new run shows no window"
    win=$(find_window)
    xdotool windowactivate --sync "$win" || fail "window could not be activated"
}
