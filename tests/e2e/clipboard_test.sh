#!/usr/bin/env bash
# The real window's keys and clipboard on a virtual X server with a clipboard keeper: starts the built program with
# two files on its command line, starts a run with F5, copies the results with Ctrl+Shift+C and reads them back from
# the X clipboard, then closes the window and reads them back once more, from the keeper the program handed them to.
#
# usage: clipboard_test.sh PATH_TO_KESTRAND PATH_TO_REQUESTCLOSE PATH_TO_CLIPBOARDKEEPER
set -euo pipefail

program="$1"
request_close="$2"
keeper="$3"

work="$(mktemp -d)"
xvfb_pid=""
keeper_pid=""
program_pid=""
cleanup() {
    for pid in "$program_pid" "$keeper_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
        fi
    done
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in program keeper; do
        if [ -s "$work/$log.log" ]; then
            echo "--- $log output ---" >&2
            cat "$work/$log.log" >&2
        fi
    done
    exit 1
}

# The clipboard's text, as bytes in a file.
read_clipboard() {
    timeout 5 xclip -o -selection clipboard >"$1" 2>"$work/xclip.log" || true
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -n 1 "$work/display")"

"$keeper" >"$work/keeper.log" 2>&1 &
keeper_pid=$!
for _ in $(seq 100); do
    grep -q '^ready$' "$work/keeper.log" 2>/dev/null && break
    sleep 0.05
done
grep -q '^ready$' "$work/keeper.log" || fail "the clipboard keeper did not start"

# One line in each file, and the first mode: the run's two rows are known.
printf 'alpha line\n' >"$work/first.txt"
printf 'beta line\r\n' >"$work/second.txt"
printf 'alpha line\r\nbeta line\r\n' >"$work/expected"
mkdir -p "$work/config"
printf '[Kestrand]\nOption1=1\nOption2=0\nOption3=0\nOption4=0\nSnapshot=e2e\n' >"$work/config/Varnowe.ini"

env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_AUTO_SCREEN_SCALE_FACTOR -u WAYLAND_DISPLAY \
    QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" \
    "$program" "$work/first.txt" "$work/second.txt" >"$work/program.log" 2>&1 &
program_pid=$!

window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Kestrand$' 2>/dev/null | head -n 1 || true)"
[ -n "$window" ] || fail "no visible window captioned \"Kestrand\" within 30 seconds"
# The named files are listed once the event loop runs; without a window manager the window takes the keys only
# once it is given the focus.
sleep 0.5
xdotool windowfocus --sync "$window"
xdotool key F5
sleep 0.5
xdotool key ctrl+shift+c

# The copy tells the user in a message box, which stands in front of the window until it is answered.
box=""
for _ in $(seq 100); do
    box="$(xdotool search --onlyvisible --name '^Kestrand$' 2>/dev/null | grep -vx "$window" | head -n 1 || true)"
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "no message box after Ctrl+Shift+C"
read_clipboard "$work/copied"
cmp -s "$work/expected" "$work/copied" ||
    fail "the clipboard holds $(od -c "$work/copied" | head -n 3), expected the two rows alpha line, beta line"
xdotool windowfocus --sync "$box"
xdotool key Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Kestrand$' 2>/dev/null | grep -qvx "$window" || break
    sleep 0.1
done

started=$(date +%s%N)
"$request_close" "$window" || fail "could not send the close request"
for _ in $(seq 2000); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.01
done
kill -0 "$program_pid" 2>/dev/null && fail "the program was still running 20 seconds after the close request"
ended=$(date +%s%N)
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "the program ended with exit status $status"

grep -q '^saved ' "$work/keeper.log" || fail "the program ended without handing the clipboard to the keeper"
read_clipboard "$work/kept"
cmp -s "$work/expected" "$work/kept" || fail "after the program ended the clipboard holds $(od -c "$work/kept" | head -n 3)"

echo "PASS: two rows copied by Ctrl+Shift+C and kept after the close, which took $(((ended - started) / 1000000)) ms"
