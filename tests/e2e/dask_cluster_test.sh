#!/usr/bin/env bash
# kestrand-pick on a real Dask cluster on this machine: a scheduler and two workers bound to 127.0.0.1 only, on
# ports they pick themselves; the Python module's entry point (python3 -m kestrand.dask) maps --partial runs over
# them and merges. Checked over a folder tree and over one large file cut into 8 ranges: K distinct lines of the
# inputs, with the right sources, and the same rows again when the whole run is repeated with the same seed; and
# by a field (--group-by, --weight), the very rows of one local run with the same seed.
# Everything started here is stopped on the way out, also on failure. Nothing waits a fixed time for an outcome:
# the scheduler is waited for while it runs, the workers through the client, all within ctest's timeout.
#
# usage: dask_cluster_test.sh PATH_TO_KESTRAND_PICK PATH_TO_THE_PYTHON_FOLDER
set -euo pipefail

pick="$1"
python_folder="$2"
# Debian's interpreter: another python3 earlier on PATH does not see Debian's modules.
python=/usr/bin/python3
dask=/usr/bin/dask

work="$(mktemp -d)"
pids=()
cleanup() {
    local pid="" _
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    # A worker whose scheduler went first may hang in its own closing: it gets ten seconds, then SIGKILL.
    for _ in $(seq 1 100); do
        for pid in "${pids[@]}"; do
            kill -0 "$pid" 2>/dev/null && break
            pid=""
        done
        [ -z "$pid" ] && break
        sleep 0.1
    done
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $log ---" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

"$python" -c 'import distributed' 2>/dev/null ||
    fail "Debian's python3-distributed is missing (scripts/setup-deps.sh installs it)"
[ -x "$dask" ] || fail "$dask is missing (python3-distributed)"

export DASK_TEMPORARY_DIRECTORY="$work/tmp"
export DASK_DISTRIBUTED__WORKER__DAEMON=False
mkdir -p "$work/tmp"
# Port 0: the scheduler takes a free port and writes its address to the scheduler file.
"$python" "$dask" scheduler --host 127.0.0.1 --port 0 --no-dashboard --scheduler-file "$work/scheduler.json" \
    >"$work/scheduler.log" 2>&1 &
pids+=($!)
# The file appears once the scheduler listens; a scheduler that ended instead has failed.
scheduler_pid=${pids[0]}
until [ -s "$work/scheduler.json" ]; do
    kill -0 "$scheduler_pid" 2>/dev/null || fail "the scheduler ended before it listened"
    sleep 0.1
done
# The file may be caught half written: read it until it parses.
until address=$("$python" -c 'import json, sys; print(json.load(open(sys.argv[1]))["address"])' \
    "$work/scheduler.json" 2>/dev/null); do
    kill -0 "$scheduler_pid" 2>/dev/null || fail "the scheduler ended before it listened"
    sleep 0.1
done
case "$address" in
    tcp://127.0.0.1:*) ;;
    *) fail "the scheduler listens on $address, not on the loopback address" ;;
esac
for worker in 1 2; do
    "$python" "$dask" worker "$address" --host 127.0.0.1 --nthreads 1 --no-nanny --no-dashboard \
        --local-directory "$work/tmp" >"$work/worker$worker.log" 2>&1 &
    pids+=($!)
done

# Inputs: a tree of files of different sizes, CR LF in some, no final line feed in others; one large file.
mkdir -p "$work/tree/a/b" "$work/tree/c"
for i in $(seq 1 12); do
    folder=$([ $((i % 3)) = 0 ] && echo "$work/tree/a/b" || ([ $((i % 3)) = 1 ] && echo "$work/tree/a" || echo "$work/tree/c"))
    seq -f "tree file $i line %g" 1 $((i * 37)) >"$folder/f$i.txt"
done
printf 'crlf one\r\ncrlf two\r\n' >"$work/tree/c/crlf.txt"
printf 'no final line feed' >"$work/tree/c/nofinal.txt"
: >"$work/tree/c/empty.txt"
seq -f "large file line %g with some words after it" 1 200000 >"$work/large.txt"

run() { PYTHONPATH="$python_folder" "$python" -m kestrand.dask "$address" --wait-for-workers 2 --pick "$pick" "$@"; }

# Every row is FILE:LINE:TEXT and that line of that file is TEXT; the rows are distinct.
check_rows() {
    local rows="$1" count="$2" row path number text
    [ "$(printf '%s\n' "$rows" | wc -l)" = "$count" ] || fail "expected $count rows, got: $rows"
    [ "$(printf '%s\n' "$rows" | sort -u | wc -l)" = "$count" ] || fail "rows repeat: $rows"
    while IFS= read -r row; do
        path="${row%%:*}"
        number="${row#*:}"
        number="${number%%:*}"
        text="${row#*:*:}"
        [ "$(sed -n "${number}p" "$path" | tr -d '\r')" = "$text" ] || fail "$path line $number is not '$text'"
    done <<<"$rows"
}

tree_rows=$(run --seed 11 -n 25 --with-source --folder "$work/tree" --ranges 5) || fail "the run over the tree failed"
check_rows "$tree_rows" 25
again=$(run --seed 11 -n 25 --with-source --folder "$work/tree" --ranges 5) || fail "the repeated run failed"
[ "$again" = "$tree_rows" ] || fail "the same seed gave other rows over the tree"
by_file=$(run --seed 11 -n 25 --with-source --folder "$work/tree" --by-file) || fail "the run by file failed"
check_rows "$by_file" 25

large_rows=$(run --seed 3 -n 40 --with-source --ranges 8 "$work/large.txt") || fail "the run over the large file failed"
check_rows "$large_rows" 40
again=$(run --seed 3 -n 40 --with-source --ranges 8 "$work/large.txt") || fail "the repeated run failed"
[ "$again" = "$large_rows" ] || fail "the same seed gave other rows over the large file"
other=$(run --seed 4 -n 40 --with-source --ranges 8 "$work/large.txt") || fail "the run with another seed failed"
[ "$other" != "$large_rows" ] || fail "another seed gave the same rows"
# More rows than lines: every line once, whatever the ranges.
all_rows=$(run -n 100000 --folder "$work/tree" --ranges 8) || fail "the run for every line failed"
expected=$( (for f in $("$pick" --list --folder "$work/tree"); do
    if [ -s "$f" ]; then tr -d '\r' <"$f" | sed -e '$a\'; else echo; fi
done) | sort)
[ "$(printf '%s\n' "$all_rows" | sort)" = "$expected" ] || fail "8 ranges did not give every line of the tree once"

# By a field: a table with a header, grouped and weighted, cut into 6 ranges on the cluster, gives the very rows of
# one local run over the whole table with the same seed (one range holding everything: every line's key comes
# from the seed and the line's place, so the cut does not matter).
awk 'BEGIN { print "city\tweight\tnote"; split("oslo rome lima kiev", c, " ");
             for (i = 1; i <= 3000; i++) printf "%s\t%d\tnote %d\n", c[(i * 7) % 4 + 1], i % 5, i }' >"$work/table.tsv"
for kind in "--group-by city -n 3" "--weight weight -n 20"; do
    # shellcheck disable=SC2086 # the kind is several words on purpose
    cluster=$(run --seed 5 --header --with-source --ranges 6 $kind "$work/table.tsv") || fail "the run $kind failed"
    # shellcheck disable=SC2086
    local_rows=$("$pick" -m line-all --split 0/1 --seed 5 --header --with-source $kind "$work/table.tsv") ||
        fail "the local run $kind failed"
    [ "$cluster" = "$local_rows" ] || fail "$kind on the cluster is not the local run: $cluster"
    [ "$(printf '%s\n' "$cluster" | head -n 1)" = "city	weight	note" ] || fail "$kind lost the header"
done
echo "PASS: the Dask cluster at $address drew the same exact samples twice, and by a field those of one local run"
