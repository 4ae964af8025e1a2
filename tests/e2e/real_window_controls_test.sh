#!/usr/bin/env bash
# The window's run controls (the picks count, with repeats, the sources box, the status line and its Stop, the deal
# line and "Start the deal over") driven through a real (virtual) X server: starts an Xvfb of its own and runs the
# window tests that need one (RealWindowControls.*) on the X platform at scale 1.
#
# usage: real_window_controls_test.sh PATH_TO_KESTRAND_GUI_TESTS
set -euo pipefail

tests="$1"
work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "FAIL: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb gave no display number" >&2; exit 1; }

env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_AUTO_SCREEN_SCALE_FACTOR -u WAYLAND_DISPLAY \
    DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" \
    "$tests" --gtest_filter='RealWindowControls.*' 2>&1 | tee "$work/tests.log"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || exit "$status"
# It ran, and was not skipped.
grep -q '^\[  PASSED  \] 1 test\.' "$work/tests.log" && ! grep -q '^\[  SKIPPED \]' "$work/tests.log" ||
    { echo "FAIL: the test did not run on the X server" >&2; exit 1; }
