#!/usr/bin/env bash
# Builds the Debian package from a build tree with cpack, in a folder of its own, and checks it the way Debian
# would: lintian without a single error or warning, the desktop entry and the AppStream metainfo valid, and
# every file a desktop, a manual reader and the three shells look for in the package.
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

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Every tool is installed by scripts/setup-deps.sh; one that is missing is a failure, not a reason to skip.
for tool in "$cpack" lintian desktop-file-validate appstreamcli dpkg-deb gzip; do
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
  echo "FAIL: cpack could not build the package" >&2
  exit 1
fi
shopt -s nullglob
debs=("$work"/out/*.deb)
shopt -u nullglob
if [ ${#debs[@]} -ne 1 ]; then
  fail "cpack made ${#debs[@]} .deb files, expected one"
  exit 1
fi
deb=${debs[0]}
echo "built $(basename "$deb")"

echo "== package fields"
[ "$(dpkg-deb -f "$deb" Package)" = kestrand ] || fail "the package is not named kestrand"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package version is not $version"
# The gzip library is loaded when a gzip file is first read, where the shared-library scan cannot see it.
dpkg-deb -f "$deb" Depends | grep -qw libisal2 || fail "the package does not depend on libisal2"
dpkg-deb -f "$deb" Depends | grep -qw libxxhash0 || fail "the package does not depend on libxxhash0"

echo "== lintian"
# Info tags are shown for the record; errors and warnings fail. Running as root only earns a note on stderr.
if ! lintian --display-info --fail-on none "$deb" >"$work/lintian.log" 2>"$work/lintian.err"; then
  cat "$work/lintian.log" "$work/lintian.err" >&2
  fail "lintian could not check the package"
fi
cat "$work/lintian.log"
if grep -qE '^[EW]: ' "$work/lintian.log"; then
  fail "lintian reports errors or warnings: $(grep -cE '^[EW]: ' "$work/lintian.log") lines"
fi

echo "== contents"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||' >"$work/contents"
required=(
  usr/bin/kestrand
  usr/bin/kestrand-pick
  usr/lib/kestrand/kestrand
  usr/lib/kestrand/kestrand-pick
  usr/share/doc/kestrand/copyright
  usr/share/doc/kestrand/changelog.gz
  usr/share/man/man1/kestrand.1.gz
  usr/share/man/man1/kestrand-pick.1.gz
  usr/share/applications/kestrand.desktop
  usr/share/metainfo/org.kestrand.Kestrand.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/kestrand.svg
  usr/share/bash-completion/completions/kestrand-pick
  usr/share/zsh/vendor-completions/_kestrand-pick
  usr/share/fish/vendor_completions.d/kestrand-pick.fish
)
if [ -f "$source_dir/packaging/lintian-overrides" ]; then
  required+=(usr/share/lintian/overrides/kestrand)
fi
for path in "${required[@]}"; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done

dpkg-deb -x "$deb" "$work/root"
root=$work/root

echo "== copyright and changelog"
copyright=$root/usr/share/doc/kestrand/copyright
if [ -f "$copyright" ]; then
  head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
  grep -qx 'License: Expat' "$copyright" || fail "the copyright file does not license the program under MIT (Expat)"
fi
changelog=$root/usr/share/doc/kestrand/changelog.gz
if [ -f "$changelog" ]; then
  zcat "$changelog" | head -n 1 | grep -qF "kestrand ($version) " ||
    fail "the changelog's latest entry is not for version $version"
fi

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

if [ $failures -ne 0 ]; then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "all package checks passed"
