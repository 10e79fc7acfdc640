# Sourced by e2e.sh before the program starts, inside the D-Bus session of
# its own that the test runs in (dbus-run-session): the accessibility bus,
# as a desktop starts it for a screen reader, and the program told to speak
# on it without asking the desktop's settings.
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no D-Bus session (run under dbus-run-session)"
launcher=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$candidate" ] && launcher=$candidate && break
done
[ -n "$launcher" ] || fail "no at-spi-bus-launcher (package at-spi2-core)"
"$launcher" --launch-immediately >"$work/atspi-launcher.log" 2>&1 &
helper_pids="$helper_pids $!"
a11y_bus_up() { dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress; }
until_ok 10 a11y_bus_up || fail "the accessibility bus did not start"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
