#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in build-fuzz/ and runs each for SECONDS (default 60):
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
# Inputs that found new paths go to build-fuzz/corpus/TARGET/ (the committed seeds in tests/fuzz/corpus/ are only
# read); a crash, a sanitizer report, a broken promise, a hang or a run past the memory limit is written to
# tests/fuzz/findings/TARGET/ and makes the script exit 1 once every target had its turn. libFuzzer stops a target
# at its first finding; with FUZZ_KEEP_GOING=1 it goes on in a child process (-fork=1) and keeps every finding.
# FUZZ_SEED=N fixes the mutations' seed (the default 0 lets libFuzzer draw one).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="$root/build-fuzz"
all_targets=(partialtext partialmerge dealstate lineindexfile linecountcache gzipindex inidocument wildcardpattern commandline windowsettings
             gzipinput zstdinput textscan)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=("${all_targets[@]}")
fi

# clang and its libFuzzer runtime are needed here only, so the ordinary setup does not install them.
bash "$root/scripts/setup-deps.sh" clang libclang-rt-14-dev
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DKESTRAND_FUZZ=ON ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null
cmake --build "$build" --parallel "${FUZZ_BUILD_JOBS:-$(nproc)}" \
      $(printf -- '--target kestrand_fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:${LSAN_OPTIONS:-}"
found=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$root/tests/fuzz/findings/$target"
  mkdir -p "$corpus" "$findings"
  echo "== $target: ${seconds}s"
  status=0
  before=$(find "$findings" -type f | wc -l)
  keep_going=()
  if [ "${FUZZ_KEEP_GOING:-0}" = 1 ]; then
    keep_going=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
  fi
  # A hang is an input that takes more than 10 s; unbounded memory is more than 2 GiB.
  "$build/tests/kestrand_fuzz_$target" "$corpus" "$root/tests/fuzz/corpus/$target" \
    -max_total_time="$seconds" -seed="${FUZZ_SEED:-0}" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "${keep_going[@]}" 2>"$build/$target.log" || status=$?
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^#[0-9]+.*(DONE|cov: )' "$build/$target.log" | tail -3
  if [ "$status" -ne 0 ] || [ "$(find "$findings" -type f | wc -l)" -ne "$before" ]; then
    echo "kestrand fuzz: $target found a failing input (log: $build/$target.log):" >&2
    grep -E 'ERROR: |broken promise|SUMMARY|Test unit written' "$build/$target.log" | head -5 >&2
    found+=("$target")
  fi
  rmdir "$findings" 2>/dev/null || true
done

if [ ${#found[@]} -ne 0 ]; then
  echo "kestrand fuzz: findings in ${found[*]} (under tests/fuzz/findings/)" >&2
  exit 1
fi
echo "kestrand fuzz: no findings in ${#targets[@]} targets, ${seconds}s each"
