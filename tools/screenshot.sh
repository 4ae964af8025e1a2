#!/usr/bin/env bash
# Makes docs/screenshot.png: starts Kestrand on a virtual X server of its own with a fresh settings folder, loads
# the sample files, runs one extraction and captures the window. The program runs from a copy in a neutral place,
# /tmp/Documents/Kestrand, so the listed paths show nothing of the machine that made the picture.
#
# usage: tools/screenshot.sh [OUTPUT.png]     (BUILD_DIR=... picks the build folder, default build/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
output="${1:-$root/docs/screenshot.png}"
build_dir="${BUILD_DIR:-$root/build}"

# xwd captures the window, netpbm turns the dump into a PNG.
bash "$root/scripts/setup-deps.sh" x11-apps netpbm
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target kestrand kestrand_program_files
neutral=/tmp/Documents/Kestrand
if [ -e "$neutral" ]; then
    echo "screenshot: $neutral is in the way; remove it first" >&2
    exit 1
fi
mkdir -p "$neutral"
cp -r "$build_dir/program/." "$neutral/"
program="$neutral/kestrand"

work="$(mktemp -d)"
xvfb_pid=""
program_pid=""
cleanup() {
    if [ -n "$program_pid" ]; then
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work" "$neutral"
    rmdir /tmp/Documents 2>/dev/null || true
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "screenshot: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

# A first start: the sample catalogue is built from the Samples folder, the first mode is selected.
mkdir -p "$work/config"
env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb \
    LANG=C.UTF-8 LC_ALL=C.UTF-8 XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" "$program" >"$work/program.log" 2>&1 &
program_pid=$!

window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Kestrand$' 2>/dev/null | head -n 1 || true)"
if [ -z "$window" ]; then
    cat "$work/program.log" >&2
    echo "screenshot: the window did not appear" >&2
    exit 1
fi
sleep 1

visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort || true; }

# Clicks a point of the window given in pixels of its client area.
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 1
}

# Answers whatever question box a click opened with its escape button ("No"), so nothing else opens.
dismiss_new_windows() {
    local before="$1" box
    for box in $(comm -13 <(echo "$before") <(visible_windows)); do
        xdotool windowfocus --sync "$box" 2>/dev/null || true
        xdotool key --clearmodifiers Escape
        sleep 0.5
    done
}

# "Load Sample/Example Files" (right button of the second row), then "Start Extracting Line Or Word".
before="$(visible_windows)"
click 400 190
dismiss_new_windows "$before"
before="$(visible_windows)"
click 268 348
dismiss_new_windows "$before"
# Move the pointer off the window so no tooltip or hover shows in the picture.
xdotool mousemove 1000 750
sleep 1

mkdir -p "$(dirname "$output")"
xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$output.tmp"
mv "$output.tmp" "$output"
echo "screenshot written to $output"
