#!/usr/bin/env bash
# Runs the tests of one GoogleTest binary that need a user without the superuser's rights: those whose name holds
# "Unprivileged" (file permissions do not bind root, so as root these tests would prove nothing).
#
#   run-unprivileged.sh TEST_BINARY [NAME=FILE ...]
#
# As an ordinary user it runs them directly. As root it copies the binary (and each FILE) into a fresh temporary
# folder anyone may enter - the build folder may sit where nobody cannot reach, such as under /root - and runs
# them there as nobody, with a home and a TMPDIR of nobody's own. Each FILE is handed to the tests in the
# environment variable NAME, as the path of its copy. The run fails when a test fails, is skipped, or when no
# test ran at all.
set -euo pipefail

binary="$1"
shift
filter='*Unprivileged*'
environment=()

if [ "$(id -u)" -ne 0 ]; then
    for pair in "$@"; do
        environment+=("$pair")
    done
    command=(env "${environment[@]}" "$binary" "--gtest_filter=$filter")
    log="$(mktemp)"
    trap 'rm -f "$log"' EXIT
else
    user=nobody
    group="$(id -gn "$user")"
    stage="$(mktemp -d /tmp/kestrand-unprivileged-XXXXXX)"
    trap 'rm -rf "$stage"' EXIT
    chmod 755 "$stage"
    install -m 755 "$binary" "$stage/$(basename "$binary")"
    for pair in "$@"; do
        name="${pair%%=*}"
        file="${pair#*=}"
        mkdir -p "$stage/$name"
        install -m 755 "$file" "$stage/$name/$(basename "$file")"
        environment+=("$name=$stage/$name/$(basename "$file")")
    done
    # A suppressions file of the leak checker lies in the source tree, which nobody may not be able to read.
    if [[ "${LSAN_OPTIONS:-}" =~ suppressions=([^:]*) ]]; then
        install -m 644 "${BASH_REMATCH[1]}" "$stage/lsan.supp"
        environment+=("LSAN_OPTIONS=${LSAN_OPTIONS/${BASH_REMATCH[0]}/suppressions=$stage/lsan.supp}")
    fi
    install -d -m 700 -o "$user" -g "$group" "$stage/home" "$stage/tmp"
    environment+=("HOME=$stage/home" "TMPDIR=$stage/tmp")
    command=(setpriv "--reuid=$user" "--regid=$group" --clear-groups
             env -u XDG_RUNTIME_DIR "${environment[@]}" "$stage/$(basename "$binary")" "--gtest_filter=$filter")
    log="$stage/log"
    cd "$stage"
fi

set +e
"${command[@]}" 2>&1 | tee "$log"
status="${PIPESTATUS[0]}"
set -e
if [ "$status" -ne 0 ]; then
    exit "$status"
fi
passed="$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$log")"
if [ -z "$passed" ] || [ "$passed" -eq 0 ]; then
    echo "run-unprivileged: no test matched $filter in $binary" >&2
    exit 1
fi
if grep -q '^\[  SKIPPED \]' "$log"; then
    echo "run-unprivileged: a test that needs an unprivileged user was skipped" >&2
    exit 1
fi
echo "run-unprivileged: $passed tests passed as $(if [ "$(id -u)" -eq 0 ]; then echo nobody; else id -un; fi)"
