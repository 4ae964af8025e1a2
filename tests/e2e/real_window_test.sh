#!/usr/bin/env bash
# The real window on a real (virtual) X server: starts the built program on its own Xvfb with a scripted settings
# folder, finds the window by its caption, checks its size and the restored mode, asks it to close the way a
# window manager would, and checks that the program ended cleanly and in time.
#
# usage: real_window_test.sh PATH_TO_KESTRAND PATH_TO_REQUESTCLOSE
set -euo pipefail

program="$1"
request_close="$2"
expected_size="536x572"

work="$(mktemp -d)"
xvfb_pid=""
program_pid=""
cleanup() {
    if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
        kill "$program_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/program.log" ]; then
        echo "--- program output ---" >&2
        cat "$work/program.log" >&2
    fi
    exit 1
}

# A server of our own on a free display number: -displayfd picks it and tells us, so parallel runs never collide.
# Screen 1 is a 1280 x 1024 one for the window at scale factor 2.
Xvfb -displayfd 3 -screen 0 1024x768x24 -screen 1 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -n 1 "$work/display")"

# The settings a returning user would have: the third mode chosen (stored as a digit, as the store allows) and a
# sample catalogue already built, so start-up only reads.
mkdir -p "$work/config"
cat >"$work/config/Varnowe.ini" <<'EOF'
[Kestrand]
Option1=0
Option2=0
Option3=1
Option4=0
Snapshot=e2e
EOF

# The real X platform at scale 1, whatever the caller's environment says.
env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_AUTO_SCREEN_SCALE_FACTOR -u WAYLAND_DISPLAY \
    QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" \
    "$program" >"$work/program.log" 2>&1 &
program_pid=$!

window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Kestrand$' 2>/dev/null | head -n 1 || true)"
[ -n "$window" ] || fail "no visible window captioned \"Kestrand\" within 30 seconds"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended on its own"

# Without a window manager the X window is exactly the client area.
info="$(xwininfo -id "$window")"
width="$(awk '/^ *Width:/ {print $2}' <<<"$info")"
height="$(awk '/^ *Height:/ {print $2}' <<<"$info")"
[ "${width}x${height}" = "$expected_size" ] || fail "window is ${width}x${height}, expected $expected_size"

# Start-up reported nothing.
if xdotool search --onlyvisible --name '^Application Error$' >/dev/null 2>&1; then
    fail "start-up showed an error report"
fi

"$request_close" "$window" || fail "could not send the close request"

for _ in $(seq 200); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
    fail "the program was still running 20 seconds after the close request"
fi
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with exit status $status"

# Restoring the third mode selected it as a click would, which stores all four options in their text form; the
# catalogue was left alone.
settings="$work/config/Varnowe.ini"
for expected in Option1=False Option2=False Option3=True Option4=False Snapshot=e2e; do
    grep -qx "$expected" "$settings" || fail "settings lack $expected; they hold: $(tr '\n' ' ' <"$settings")"
done

# At scale factor 2 the 1280 x 1024 screen is 640 x 512 of the window's pixels, less than the design's height: the
# window shrinks to fit and stands within the screen, its top edge not above the screen's.
env -u QT_SCREEN_SCALE_FACTORS -u QT_AUTO_SCREEN_SCALE_FACTOR -u WAYLAND_DISPLAY QT_SCALE_FACTOR=2 \
    DISPLAY="$DISPLAY.1" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" \
    "$program" >"$work/program.log" 2>&1 &
program_pid=$!
scaled="$(DISPLAY="$DISPLAY.1" timeout 30 xdotool search --sync --onlyvisible --name '^Kestrand$' 2>/dev/null |
    head -n 1 || true)"
[ -n "$scaled" ] || fail "no visible window at scale factor 2 within 30 seconds"
info="$(DISPLAY="$DISPLAY.1" xwininfo -id "$scaled")"
left="$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")"
top="$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")"
scaled_width="$(awk '/^ *Width:/ {print $2}' <<<"$info")"
scaled_height="$(awk '/^ *Height:/ {print $2}' <<<"$info")"
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ $((left + scaled_width)) -le 1280 ] &&
    [ $((top + scaled_height)) -le 1024 ] ||
    fail "at scale factor 2 the window stands at $left,$top, ${scaled_width}x${scaled_height}: not within the screen"
[ "$scaled_width" -eq 1072 ] || fail "at scale factor 2 the window is $scaled_width wide, expected 1072"
DISPLAY="$DISPLAY.1" "$request_close" "$scaled" || fail "could not send the close request at scale factor 2"
for _ in $(seq 200); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program at scale factor 2 was still running 20 seconds after closing"
program_pid=""

echo "PASS: window ${width}x${height}, closed cleanly; at scale factor 2 ${scaled_width}x${scaled_height} at $left,$top"
