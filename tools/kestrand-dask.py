#!/usr/bin/python3
"""Runs kestrand-pick over a running Dask cluster: one --partial run per byte range (or per group of files) on
the workers, gathered and merged here into the rows one run over all the lines would draw.

Starts nothing itself: give it the address of a running scheduler. The workers must see the input paths as this
machine lists them (a shared file system) and have kestrand-pick (see --pick).

    kestrand-dask.py tcp://10.0.0.5:8786 --ranges 16 -n 1000 --seed 7 --folder /data/corpus
    kestrand-dask.py tcp://10.0.0.5:8786 --by-file -n 10 /data/logs/*.gz
"""

import argparse
import os
import subprocess
import sys

from distributed import Client


def run_pick(arguments):
    """One kestrand-pick run on a worker; its standard output is the partial."""
    done = subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if done.returncode != 0:
        raise RuntimeError("%s exited with %d: %s" % (" ".join(arguments[:6]), done.returncode,
                                                      done.stderr.decode(errors="replace").strip()))
    return done.stdout


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("scheduler", help="the scheduler's address, e.g. tcp://127.0.0.1:8786")
    parser.add_argument("inputs", nargs="*", help="files (read by the workers under the same paths)")
    parser.add_argument("--folder", action="append", default=[], help="a folder tree of inputs (see --ext)")
    parser.add_argument("--ext", default="txt", help="extension for --folder (default txt, * for any)")
    parser.add_argument("--pick", default="kestrand-pick", help="kestrand-pick on the workers (default: on PATH)")
    parser.add_argument("--local-pick", default=None, help="kestrand-pick here, for listing and merging "
                        "(default: the same as --pick)")
    how = parser.add_mutually_exclusive_group()
    how.add_argument("--ranges", type=int, default=0,
                     help="cut all inputs into this many byte ranges (default: one per worker thread)")
    how.add_argument("--by-file", action="store_true",
                     help="deal whole files out to the tasks instead (compressed files and streams work)")
    parser.add_argument("--tasks", type=int, default=0, help="with --by-file: how many tasks (default: threads)")
    parser.add_argument("-n", "--count", type=int, default=None)
    parser.add_argument("--prob", default=None)
    parser.add_argument("-s", "--seed", default=None)
    parser.add_argument("--skip-empty", action="store_true")
    parser.add_argument("--with-source", action="store_true")
    parser.add_argument("--header", action="store_true")
    parser.add_argument("--format", default=None, help="the rows' format, as kestrand-pick's --format")
    parser.add_argument("-o", "--output", default=None, help="write the rows here instead of standard output")
    parser.add_argument("--wait-for-workers", type=int, default=0, help="wait until this many workers are there")
    return parser.parse_intermixed_args()


def list_inputs(arguments):
    """The file list, as kestrand-pick builds it, so that every task reads the same list in the same order."""
    command = [arguments.local_pick or arguments.pick, "--list", "-z", "--ext", arguments.ext]
    for folder in arguments.folder:
        command += ["--folder", folder]
    command += ["--"] + arguments.inputs
    listed = subprocess.run(command, stdout=subprocess.PIPE, check=True).stdout
    return [os.fsdecode(path) for path in listed.split(b"\0") if path]


def sampling_options(arguments):
    options = ["-m", "line-all"]
    if arguments.count is not None:
        options += ["-n", str(arguments.count)]
    if arguments.prob is not None:
        options += ["--prob", arguments.prob]
    if arguments.seed is not None:
        options += ["--seed", arguments.seed]
    for flag in ("skip_empty", "with_source", "header"):
        if getattr(arguments, flag):
            options.append("--" + flag.replace("_", "-"))
    return options


def main():
    arguments = parse_arguments()
    files = list_inputs(arguments)
    if not files:
        sys.exit("kestrand-dask: no input files")
    client = Client(arguments.scheduler)
    if arguments.wait_for_workers:
        client.wait_for_workers(arguments.wait_for_workers)
    threads = max(1, sum(client.nthreads().values()))
    options = [arguments.pick, "--partial"] + sampling_options(arguments)
    if arguments.by_file:
        tasks = min(len(files), arguments.tasks or threads)
        # Consecutive groups, so that partition order is input order (--prob keeps lines in input order).
        bounds = [len(files) * t // tasks for t in range(tasks + 1)]
        runs = [options + ["--partition", str(t), "--"] + files[bounds[t]:bounds[t + 1]] for t in range(tasks)]
    else:
        ranges = arguments.ranges or threads
        runs = [options + ["--split", "%d/%d" % (r, ranges), "--"] + files for r in range(ranges)]
    partials = client.gather(client.map(run_pick, runs, pure=False))
    client.close()

    merge = [arguments.local_pick or arguments.pick, "--merge"]
    if arguments.with_source:
        merge.append("--with-source")
    if arguments.format:
        merge += ["--format", arguments.format]
    if arguments.output:
        merge += ["-o", arguments.output]
    merged = subprocess.run(merge + ["-"], input=b"".join(partials), check=False)
    sys.exit(merged.returncode)


if __name__ == "__main__":
    main()
