#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once plainly, once under AddressSanitizer and
# UndefinedBehaviorSanitizer (any report fails the run).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup-deps.sh"

bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=Release
(cd "$root/build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
bash "$root/scripts/build.sh" "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DKESTRAND_SANITIZE=ON
(cd "$root/build-sanitize" && ctest --output-on-failure --parallel "$(nproc)" --timeout 900)

# A short fuzzing run of every target (15 s each by default, some 3.5 minutes and the fuzz build's own compile on
# top), so that a change that breaks a parser's promises fails here and not only in a long run; any finding fails
# the run. KESTRAND_FUZZ_SECONDS=0 leaves it out; scripts/fuzz.sh fuzzes longer. The mutations follow a fixed seed,
# so a finding here is found again by the same command on any machine (FUZZ_SEED=0 draws a new seed).
if [ "${KESTRAND_FUZZ_SECONDS:-15}" != 0 ]; then
  FUZZ_SEED="${FUZZ_SEED:-1}" bash "$root/scripts/fuzz.sh" "${KESTRAND_FUZZ_SECONDS:-15}"
fi
