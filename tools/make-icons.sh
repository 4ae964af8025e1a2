#!/usr/bin/env bash
# Renders assets/icons/kestrand.svg into the PNG sizes the desktop's icon theme looks for
# (assets/icons/kestrand-NxN.png). The PNGs are kept in the repository, so building never needs this;
# run it again after changing the drawing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup-deps.sh" librsvg2-bin

icons="$root/assets/icons"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --format png --output "$icons/kestrand-${size}x${size}.png" \
        "$icons/kestrand.svg"
done
echo "icons written to $icons"
