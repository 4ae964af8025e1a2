#!/usr/bin/env bash
# The real window on a Wayland compositor: starts a headless weston of its own (its own runtime folder and socket),
# starts the built program on it with the Wayland platform, and reads the program's side of the protocol to see the
# window mapped: its toplevel captioned "Kestrand", the compositor's configure acknowledged and a buffer attached
# after it. Then it ends the program the way a session ends it (SIGTERM) and checks that the window closed as a
# user's close would, with status 0, without a protocol error or a crash. Skips (exit 77) only when weston cannot start at all.
#
# usage: wayland_window_test.sh PATH_TO_KESTRAND
set -euo pipefail

program="$1"

work="$(mktemp -d)"
chmod 700 "$work"
weston_pid=""
program_pid=""
cleanup() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill -KILL "$program_pid" 2>/dev/null || true
    fi
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in weston.log program.log; do
        if [ -s "$work/$log" ]; then
            echo "--- $log (last lines) ---" >&2
            tail -n 40 "$work/$log" >&2
        fi
    done
    exit 1
}

skip() {
    echo "SKIP: $*"
    exit 77
}

command -v weston >/dev/null || skip "weston is not installed (Debian's weston package)"

socket="kestrand-test-$$"
XDG_RUNTIME_DIR="$work" weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --width=1024 \
    --height=768 --no-config >"$work/weston.log" 2>&1 &
weston_pid=$!
# Weston makes its socket once it is ready for clients.
for _ in $(seq 300); do
    [ -S "$work/$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || skip "weston could not start: $(tail -n 3 "$work/weston.log" | tr '\n' ' ')"
    sleep 0.1
done
[ -S "$work/$socket" ] || fail "weston made no socket within 30 seconds"

mkdir -p "$work/config"
printf '[Kestrand]\nSnapshot=e2e\n' >"$work/config/Varnowe.ini"

# WAYLAND_DEBUG makes the client library print every request and event: the trace shows the window being mapped.
env -u DISPLAY -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" \
    XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" WAYLAND_DEBUG=1 \
    "$program" >"$work/program.log" 2>&1 &
program_pid=$!

mapped() {
    # The toplevel's caption, the configure acknowledged, and after that a buffer attached: the surface is shown.
    grep -q 'xdg_toplevel@[0-9]*\.set_title("Kestrand")' "$work/program.log" &&
        awk '/xdg_surface@[0-9]*\.ack_configure/ {acked = 1}
             acked && /wl_surface@[0-9]*\.attach\(wl_buffer@[0-9]+/ {found = 1}
             END {exit found ? 0 : 1}' "$work/program.log"
}
for _ in $(seq 300); do
    mapped && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended on its own before its window was mapped"
    sleep 0.1
done
mapped || fail "the window was not mapped within 30 seconds"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended on its own"

# The end of a session: the program closes its window as the user would and ends with status 0.
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status after SIGTERM, not 0"
if grep -Eiq 'protocol error|wayland connection broke|segmentation|aborted' "$work/program.log"; then
    fail "the program's output reports an error"
fi
kill -0 "$weston_pid" 2>/dev/null || fail "weston ended while the window was on it"

echo "PASS: the window was mapped on a headless weston and ended cleanly"
