#!/usr/bin/env bash
# Installs what building, running and testing Kestrand needs on Debian 12, when it is missing.
# Extra package names given as arguments are added to the list (the asset tools under tools/ use this).
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev
          libbenchmark-dev libisal-dev libzstd-dev libxxhash-dev zlib1g-dev zstd fonts-liberation xvfb xdotool x11-utils xclip libx11-dev
          dpkg-dev file qt6-l10n-tools qt6-tools-dev qt6-wayland weston
          lintian desktop-file-utils appstream gzip python3-distributed python3-pytest "$@")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "kestrand setup: these packages are missing; install them as root with:" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "kestrand setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
