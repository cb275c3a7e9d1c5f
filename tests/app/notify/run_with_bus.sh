#!/bin/sh
# Runs a test program on a private session bus with a real notification daemon under a virtual
# X display, recording every call to the notification service in the file named by
# FIDARIO_NOTIFY_LOG. Usage: run_with_bus.sh <program> [arguments...]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
if [ "${FIDARIO_NOTIFY_INNER:-}" != 1 ]; then
    export FIDARIO_NOTIFY_INNER=1
    exec xvfb-run -a dbus-run-session --config-file="$here/session.conf" -- sh "$0" "$@"
fi

daemon=/usr/lib/notification-daemon/notification-daemon
work=$(mktemp -d)
log=$work/monitor.log
daemon_pid=
monitor_pid=
cleanup() {
    [ -z "$monitor_pid" ] || kill "$monitor_pid" 2>/dev/null || true
    [ -z "$daemon_pid" ] || kill "$daemon_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Polls `$@` every 0.1 s for at most 10 s.
wait_until() {
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -le 100 ] || return 1
        sleep 0.1
    done
}

daemon_owns_name() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null |
        grep -q 'boolean true'
}

# A harmless call that the monitor must have written down before the test starts.
monitor_sees_calls() {
    dbus-send --session --print-reply --dest=org.freedesktop.Notifications \
        /org/freedesktop/Notifications \
        org.freedesktop.Notifications.GetServerInformation >/dev/null 2>&1 || true
    grep -q 'member=GetServerInformation' "$log"
}

NO_AT_BRIDGE=1 "$daemon" >"$work/daemon.out" 2>&1 &
daemon_pid=$!
wait_until daemon_owns_name || { echo "notification daemon did not start" >&2; cat "$work/daemon.out" >&2; exit 1; }

dbus-monitor --session "interface='org.freedesktop.Notifications'" >"$log" 2>"$work/monitor.err" &
monitor_pid=$!
wait_until monitor_sees_calls || { echo "dbus-monitor did not start" >&2; cat "$work/monitor.err" >&2; exit 1; }

set +e
FIDARIO_NOTIFY_LOG=$log "$@"
status=$?
set -e
exit "$status"
