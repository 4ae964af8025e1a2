#!/usr/bin/env bash
# Builds the Debian packages from a build tree with cpack, in a folder of their own, and checks them the way
# Debian would: lintian without a single error or warning, the desktop entry and the AppStream metainfo valid,
# and every file a desktop, a manual reader, the three shells and Python look for in the package that should
# hold it. kestrand-pick must install on a machine without a desktop: its Depends name no Qt, X11, Wayland or
# font package and its executable loads none of their libraries. Last, kestrand-pick and python3-kestrand are
# unpacked into an empty root and the module is run from there the way a new user would.
#
#   check_package.sh BUILD_DIR SOURCE_DIR CPACK VERSION
set -uo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 BUILD_DIR SOURCE_DIR CPACK VERSION" >&2
  exit 2
fi
build_dir=$1
source_dir=$2
cpack=$3
version=$4
# Debian's interpreter: another python3 earlier on PATH is not the one the package is for.
python=/usr/bin/python3

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Every tool is installed by scripts/setup-deps.sh; one that is missing is a failure, not a reason to skip.
for tool in "$cpack" lintian desktop-file-validate appstreamcli dpkg-deb gzip readelf ldd "$python"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAIL: $tool is missing (bash scripts/setup-deps.sh installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrand-package.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

echo "== cpack -G DEB"
if ! (cd "$build_dir" && "$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack could not build the packages" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
declare -A deb=(
  [kestrand-pick]="$work/out/kestrand-pick_${version}_${arch}.deb"
  [kestrand]="$work/out/kestrand_${version}_${arch}.deb"
  [python3-kestrand]="$work/out/python3-kestrand_${version}_all.deb"
)
shopt -s nullglob
made=("$work"/out/*.deb)
shopt -u nullglob
for package in "${!deb[@]}"; do
  [ -f "${deb[$package]}" ] || fail "cpack made no $(basename "${deb[$package]}")"
done
if [ ${#made[@]} -ne 3 ] || [ $failures -ne 0 ]; then
  fail "cpack made $(printf '%s ' "${made[@]##*/}")instead of the three packages"
  exit 1
fi
echo "built $(printf '%s ' "${made[@]##*/}")"

echo "== package fields"
# Each package's control fields, and its Depends one name a line without version constraints, in files: a
# grep -q that stops reading early must not fail the command before it (pipefail).
for package in "${!deb[@]}"; do
  dpkg-deb -I "${deb[$package]}" >"$work/$package.info"
  dpkg-deb -f "${deb[$package]}" Depends >"$work/$package.depends"
  tr ',' '\n' <"$work/$package.depends" | sed -e 's/([^)]*)//' -e 's/^ *//' -e 's/ *$//' -e '/^$/d' \
    >"$work/$package.depends-names"
done
field() { dpkg-deb -f "${deb[$1]}" "$2"; }
for package in "${!deb[@]}"; do
  [ "$(field "$package" Package)" = "$package" ] || fail "${deb[$package]##*/} is not named $package"
  [ "$(field "$package" Version)" = "$version" ] || fail "$package's version is not $version"
  [ "$(field "$package" Source)" = kestrand ] || fail "$package does not name kestrand as its source"
done
[ "$(field python3-kestrand Architecture)" = all ] || fail "python3-kestrand is not for all architectures"
[ "$(field python3-kestrand Section)" = python ] || fail "python3-kestrand is not in the python section"
# The gzip library is loaded when a gzip file is first read, where the shared-library scan cannot see it.
for package in kestrand-pick kestrand; do
  grep -qx libisal2 "$work/$package.depends-names" || fail "$package does not depend on libisal2"
  grep -qx libxxhash0 "$work/$package.depends-names" || fail "$package does not depend on libxxhash0"
done
# A machine without a desktop: nothing of a toolkit, a display server or fonts.
desktop='(qt|libx11|libxcb|libxkb|x11|xorg|wayland|font|libgl|libegl|libopengl|libglx|libfreetype|libfontconfig|gtk)'
for package in kestrand-pick python3-kestrand; do
  if grep -iE "$desktop" "$work/$package.depends-names" >"$work/desktop-depends"; then
    fail "$package depends on desktop packages: $(tr '\n' ' ' <"$work/desktop-depends")"
  fi
done
grep -qF "kestrand-pick (= $version)" "$work/kestrand.depends" || fail "kestrand does not depend on kestrand-pick $version"
grep -qx fonts-liberation "$work/kestrand.depends-names" || fail "kestrand does not depend on fonts-liberation"
grep -q '^libqt6widgets6' "$work/kestrand.depends-names" || fail "kestrand does not depend on Qt 6 Widgets"
grep -qx qt6-wayland "$work/kestrand.depends-names" || fail "kestrand does not depend on qt6-wayland"
grep -qF "kestrand-pick (>= $version)" "$work/python3-kestrand.depends" ||
  fail "python3-kestrand does not depend on kestrand-pick $version or later"
grep -qx 'python3:any' "$work/python3-kestrand.depends-names" || fail "python3-kestrand does not depend on python3"
# The module is compiled on installation and its bytecode removed with it: executable maintainer scripts.
for script in postinst prerm; do
  grep -qE "^ +[0-9]+ bytes, +[0-9]+ lines +\* +$script " "$work/python3-kestrand.info" ||
    fail "python3-kestrand has no executable $script"
done

echo "== lintian"
# Info tags are shown for the record; errors and warnings fail. Running as root only earns a note on stderr.
if ! lintian --display-info --fail-on none "${made[@]}" >"$work/lintian.log" 2>"$work/lintian.err"; then
  cat "$work/lintian.log" "$work/lintian.err" >&2
  fail "lintian could not check the packages"
fi
cat "$work/lintian.log"
if grep -qE '^[EW]: ' "$work/lintian.log"; then
  fail "lintian reports errors or warnings: $(grep -cE '^[EW]: ' "$work/lintian.log") lines"
fi

echo "== contents"
for package in "${!deb[@]}"; do
  dpkg-deb -c "${deb[$package]}" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | sort >"$work/$package.files"
done
# requires PACKAGE PATH...: each path is a file (or link) of that package.
requires() {
  local package=$1 path
  shift
  for path in "$@"; do
    grep -qxF "$path" "$work/$package.files" || fail "$package lacks $path"
  done
}
requires kestrand-pick usr/bin/kestrand-pick usr/lib/kestrand/kestrand-pick \
  usr/share/doc/kestrand-pick/copyright usr/share/doc/kestrand-pick/changelog.gz \
  usr/share/man/man1/kestrand-pick.1.gz usr/share/bash-completion/completions/kestrand-pick \
  usr/share/zsh/vendor-completions/_kestrand-pick usr/share/fish/vendor_completions.d/kestrand-pick.fish
requires kestrand usr/bin/kestrand usr/lib/kestrand/kestrand usr/share/doc/kestrand/copyright \
  usr/share/doc/kestrand/changelog.gz usr/share/man/man1/kestrand.1.gz usr/share/applications/kestrand.desktop \
  usr/share/metainfo/org.kestrand.Kestrand.metainfo.xml usr/share/icons/hicolor/scalable/apps/kestrand.svg
if [ -f "$source_dir/packaging/lintian-overrides" ]; then
  requires kestrand usr/share/lintian/overrides/kestrand
fi
module=usr/lib/python3/dist-packages/kestrand
requires python3-kestrand $module/__init__.py $module/__main__.py $module/_tool.py $module/dask.py \
  usr/share/doc/python3-kestrand/copyright usr/share/doc/python3-kestrand/changelog.gz
# Every module file of the source tree is shipped, and nothing else of Python's: no bytecode, no tests.
for file in "$source_dir"/python/kestrand/*.py; do
  requires python3-kestrand "$module/${file##*/}"
done
grep -vE "^($module/[a-z_]+\.py|usr/share/doc/python3-kestrand/.*)\$" "$work/python3-kestrand.files" >"$work/extra" &&
  fail "python3-kestrand holds more than the module: $(tr '\n' ' ' <"$work/extra")"
# Only the window's package holds the window's files, and no file is in two packages.
grep -E '^usr/(share/(applications|metainfo|icons)|lib/kestrand/(kestrand$|Samples))' "$work/kestrand-pick.files" \
  >"$work/extra" && fail "kestrand-pick holds the window's files: $(tr '\n' ' ' <"$work/extra")"
sort "$work"/*.files | uniq -d >"$work/shared"
[ -s "$work/shared" ] && fail "files in two packages: $(tr '\n' ' ' <"$work/shared")"

for package in "${!deb[@]}"; do
  dpkg-deb -x "${deb[$package]}" "$work/root"
done
root=$work/root

echo "== the command-line tool loads nothing of a desktop"
pick_binary=$root/usr/lib/kestrand/kestrand-pick
readelf -d "$pick_binary" | grep NEEDED >"$work/needed"
ldd "$pick_binary" >>"$work/needed" 2>&1
if grep -iE '(libqt|libx11|libxcb|wayland|libgl|libegl|libopengl|fontconfig|freetype|libgtk)' "$work/needed" \
  >"$work/desktop-libraries"; then
  fail "kestrand-pick loads desktop libraries: $(tr '\n' ' ' <"$work/desktop-libraries")"
fi

echo "== copyright and changelog"
for package in "${!deb[@]}"; do
  copyright=$root/usr/share/doc/$package/copyright
  if [ -f "$copyright" ]; then
    head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
      fail "$package's copyright file is not in the machine-readable format"
    grep -qx 'License: Expat' "$copyright" || fail "$package's copyright file does not license it under MIT (Expat)"
  fi
  changelog=$root/usr/share/doc/$package/changelog.gz
  if [ -f "$changelog" ]; then
    zcat "$changelog" | head -n 1 | grep -qF "kestrand ($version) " ||
      fail "$package's changelog's latest entry is not for version $version"
  fi
done

echo "== manual pages"
for page in kestrand kestrand-pick; do
  file=$root/usr/share/man/man1/$page.1.gz
  [ -f "$file" ] || continue
  gzip -t "$file" || fail "$page.1.gz is not a valid gzip file"
  zcat "$file" | grep -m1 '^\.TH ' | grep -qE '^\.TH [^ ]+ 1 "[0-9]{4}-[0-9]{2}-[0-9]{2}"' ||
    fail "$page.1 has no date in its .TH line"
  zcat "$file" | grep -q '@[A-Z_]*@' && fail "$page.1 still holds an unconfigured @NAME@"
done

echo "== desktop entry"
for entry in "$source_dir/packaging/kestrand.desktop" "$root/usr/share/applications/kestrand.desktop"; do
  [ -f "$entry" ] || continue
  if ! desktop-file-validate "$entry" >"$work/desktop.log" 2>&1 || [ -s "$work/desktop.log" ]; then
    cat "$work/desktop.log" >&2
    fail "desktop-file-validate rejects $entry"
  fi
  grep -qx 'Exec=kestrand %F' "$entry" || fail "$entry does not start kestrand with the files it is given"
  grep -qx 'MimeType=text/plain;' "$entry" || fail "$entry does not offer to open text files"
done

echo "== AppStream metainfo"
metainfo=$root/usr/share/metainfo/org.kestrand.Kestrand.metainfo.xml
if [ -f "$metainfo" ]; then
  if ! appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    grep -qE '^[EW]: ' "$work/appstream.log"; then
    cat "$work/appstream.log" >&2
    fail "appstreamcli rejects the metainfo"
  fi
  for element in '<id>org.kestrand.Kestrand</id>' '<project_license>MIT</project_license>' \
    "<release version=\"$version\" date=\"" '<launchable type="desktop-id">kestrand.desktop</launchable>' \
    '<content_rating type="oars-' '<image>https://'; do
    grep -qF "$element" "$metainfo" || fail "the metainfo lacks $element"
  done
fi

echo "== kestrand-pick and python3-kestrand alone, as installed"
# Only these two packages, unpacked into an empty root; the module and the tool are found there through PATH
# and PYTHONPATH alone, in an environment that holds nothing else of this machine's or the build's.
fresh=$work/fresh
for package in kestrand-pick python3-kestrand; do
  dpkg-deb -x "${deb[$package]}" "$fresh"
done
mkdir -p "$work/run"
seq -f 'line %g of big.txt' 1 5000 >"$work/run/big.txt"
clean_run() {
  (cd "$work/run" && env -i HOME="$work/run" PATH="$fresh/usr/bin:/usr/bin:/bin" \
    PYTHONPATH="$fresh/usr/lib/python3/dist-packages" XDG_CACHE_HOME="$work/run/cache" \
    XDG_STATE_HOME="$work/run/state" "$@")
}
got=$(clean_run "$python" -c "import kestrand; print(kestrand.sample(['big.txt'], 3, seed=1))" 2>&1) ||
  fail "the module did not run from the unpacked packages: $got"
expected=$(clean_run "$python" -c 'import subprocess, sys
rows = subprocess.run(sys.argv[1:], stdout=subprocess.PIPE, check=True).stdout.decode().splitlines()
print(rows)' "$fresh/usr/bin/kestrand-pick" -m line-all -n 3 --seed 1 big.txt 2>&1)
[ "$got" = "$expected" ] || fail "kestrand.sample printed $got where kestrand-pick draws $expected"
found=$(clean_run "$python" -c 'import kestrand, kestrand._tool as t; print(kestrand.__file__, t.find_program())')
[ "$found" = "$fresh/usr/lib/python3/dist-packages/kestrand/__init__.py $fresh/usr/bin/kestrand-pick" ] ||
  fail "the module or the tool did not come from the unpacked packages: $found"
clean_run "$python" -m kestrand --help >/dev/null || fail "python3 -m kestrand --help failed"

if [ $failures -ne 0 ]; then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "all package checks passed"
