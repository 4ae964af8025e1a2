"""Exact samples on a Dask cluster: one ``kestrand-pick --partial`` run per byte range (or per group of files) on
the workers, gathered and merged here into the rows one run over all the lines would draw.

Nothing is started here: give ``sample`` a connected ``distributed.Client``. The workers must see the inputs
under the paths this machine lists (a shared file system) and have kestrand-pick; they need neither this module
nor anything else of Python's beyond Dask, because each task is a plain ``subprocess.run``.

    >>> from distributed import Client
    >>> import kestrand.dask
    >>> client = Client("tcp://10.0.0.5:8786")
    >>> kestrand.dask.sample(client, [], 1000, ranges=64, seed=7, folder="/shared/corpus", ext="*")
    >>> kestrand.dask.sample(client, glob.glob("/shared/logs/*.gz"), 10, by_file=True, with_source=True)

From a shell: ``python3 -m kestrand.dask SCHEDULER [OPTIONS] [FILE]...`` (``--help`` lists the options).
"""

import argparse
import os
import subprocess
import sys

import kestrand
from . import _tool

__all__ = ["sample", "main"]

# Options that choose the inputs: they go to the listing here, which fixes one file order for every task.
_LISTING = ("folder", "ext", "dropped")
# Options that shape the written rows: they go to the merge.
_WRITING = ("format", "output", "zero_terminated")


def _runs(client, files, pick, options, ranges, by_file, tasks):
    threads = max(1, sum(client.nthreads().values()))
    base = [pick, "--partial", "--mode", "line-all"] + _tool.option_arguments(options)
    if by_file:
        tasks = min(len(files), tasks or threads)
        # Consecutive groups, so that partition order is input order (--prob keeps lines in input order).
        bounds = [len(files) * t // tasks for t in range(tasks + 1)]
        return [base + ["--partition", str(t), "--"] + files[bounds[t]:bounds[t + 1]] for t in range(tasks)]
    ranges = ranges or threads
    return [base + ["--split", "%d/%d" % (r, ranges), "--"] + files for r in range(ranges)]


def _partials(client, runs):
    # subprocess.run travels by reference: the workers need nothing of this module.
    futures = client.map(subprocess.run, runs, stdout=subprocess.PIPE, stderr=subprocess.PIPE, pure=False)
    try:
        done = client.gather(futures)
    except OSError as error:
        # The program could not be started on a worker; the error travelled back as the worker raised it.
        raise _tool.KestrandError("%s (on a worker): %s" % (runs[0][0], error.strerror or error), None) from error
    for run in done:
        if run.returncode != 0:
            message = run.stderr.decode(_tool.ENCODING, "replace").rstrip("\n")
            _tool.check(b"", message, run.returncode, list(run.args))
    return [run.stdout for run in done]


def merged_output(client, paths=(), k=1, *, ranges=None, by_file=False, tasks=None, seed=None, prob=None,
                  with_source=False, skip_empty=False, header=False, program=None, worker_program=None, **more):
    """``sample`` without the splitting into rows: the merge's standard output, bytes as written."""
    listing = {name: more.pop(name) for name in _LISTING if name in more}
    writing = {name: more.pop(name) for name in _WRITING if name in more}
    if ranges and by_file:
        raise ValueError("ranges= and by_file=True are two ways to cut the inputs: give one")
    if isinstance(paths, (str, bytes, os.PathLike)):
        paths = [paths]
    files = kestrand.list_files(paths, program=program, **listing)
    if not files:
        raise kestrand.UsageError("kestrand.dask: no input files", 2)
    pick = os.fsdecode(worker_program or program or "kestrand-pick")
    options = kestrand._common_options(k, seed, False, prob, with_source, skip_empty, header, more)
    partials = _partials(client, _runs(client, files, pick, options, ranges, by_file, tasks))
    output, message, status, command = kestrand.merge_output(partials, with_source=with_source, program=program,
                                                             **writing)
    return output, message, status, command


def sample(client, paths=(), k=1, *, ranges=None, by_file=False, tasks=None, seed=None, prob=None,
           with_source=False, skip_empty=False, header=False, raw=False, program=None, worker_program=None,
           **more):
    """Draws ``k`` rows of all lines of ``paths`` on the cluster of ``client``: the rows
    ``kestrand.merge`` gives for the partials of the same cut and seed, every k-set equally likely.

    The inputs are cut into ``ranges`` byte ranges (default: one per worker thread), or with
    ``by_file=True`` dealt out as whole files to ``tasks`` tasks (compressed files work then). ``folder=``,
    ``ext=`` and ``dropped=`` add inputs as in ``kestrand.sample``; ``format=`` and ``output=`` shape the
    merged rows; every other keyword goes to the workers' runs as its long option. ``program`` is
    kestrand-pick here and, unless ``worker_program`` says otherwise, on the workers (default: here as
    ``kestrand.sample`` finds it, there ``kestrand-pick`` on their PATH). Raises ``KestrandError`` with the
    message of the first run that failed. Sampling by a field works alike (``group_by=``, ``weight=``, ``key=``,
    ``delimiter=``, ``csv=True``, the last with ``by_file=True``): with the same seed and ranges the rows are
    those of one ``--split 0/1`` run over all the inputs.

        >>> kestrand.dask.sample(client, ["/shared/big.txt"], 100, ranges=16, seed=3, with_source=True)
        >>> kestrand.dask.sample(client, ["/shared/sales.tsv"], 10, header=True, group_by="country", seed=3)
    """
    zero = more.get("zero_terminated")
    output, message, status, command = merged_output(
        client, paths, k, ranges=ranges, by_file=by_file, tasks=tasks, seed=seed, prob=prob,
        with_source=with_source, skip_empty=skip_empty, header=header, program=program,
        worker_program=worker_program, **more)
    rows = _tool.split_rows(output, b"\0" if zero else b"\n", raw)
    _tool.check(output, message, status, command, rows)
    return rows


def _parse_arguments(argv):
    parser = argparse.ArgumentParser(prog="python3 -m kestrand.dask", description=__doc__.split("\n\n")[0],
                                     epilog="example: python3 -m kestrand.dask tcp://10.0.0.5:8786 --ranges 16 "
                                            "-n 1000 --seed 7 --folder /data/corpus")
    parser.add_argument("scheduler", help="the scheduler's address, e.g. tcp://127.0.0.1:8786")
    parser.add_argument("inputs", nargs="*", help="files (read by the workers under the same paths)")
    parser.add_argument("--folder", action="append", default=[], help="a folder tree of inputs (see --ext)")
    parser.add_argument("--ext", default=None, help="extension for --folder (default txt, * for any)")
    parser.add_argument("--pick", default=None,
                        help="kestrand-pick on the workers and here (default: on PATH, or $KESTRAND_PICK here)")
    parser.add_argument("--local-pick", default=None, help="kestrand-pick here, for listing and merging")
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
    parser.add_argument("--group-by", default=None, metavar="FIELD", help="-n K lines of each value of FIELD")
    parser.add_argument("--weight", default=None, metavar="FIELD", help="-n K lines drawn by the weight in FIELD")
    parser.add_argument("--key", default=None, metavar="FIELD",
                        help="every line of a key or none: with --prob, or the -n K keys of smallest hash")
    parser.add_argument("-d", "--delimiter", default=None, help="the byte between fields (default TAB)")
    parser.add_argument("--csv", action="store_true", help="fields as RFC 4180 reads them (with --by-file)")
    parser.add_argument("--format", default=None, help="the rows' format, as kestrand-pick's --format")
    parser.add_argument("-o", "--output", default=None, help="write the rows here instead of standard output")
    parser.add_argument("--wait-for-workers", type=int, default=0, help="wait until this many workers are there")
    return parser.parse_intermixed_args(argv)


def main(argv=None):
    """``python3 -m kestrand.dask``: the rows on standard output (or ``-o``), the exit status of kestrand-pick."""
    arguments = _parse_arguments(argv)
    from distributed import Client

    client = Client(arguments.scheduler)
    # The field options go to the workers' runs; the merge takes them from the partials.
    fields = {name: getattr(arguments, name) for name in ("group_by", "weight", "key", "delimiter", "csv")
              if getattr(arguments, name) not in (None, False)}
    try:
        if arguments.wait_for_workers:
            client.wait_for_workers(arguments.wait_for_workers)
        output, message, status, _ = merged_output(
            client, arguments.inputs, arguments.count, ranges=arguments.ranges, by_file=arguments.by_file,
            tasks=arguments.tasks, seed=arguments.seed, prob=arguments.prob, with_source=arguments.with_source,
            skip_empty=arguments.skip_empty, header=arguments.header,
            program=arguments.local_pick or arguments.pick, worker_program=arguments.pick,
            folder=arguments.folder, ext=arguments.ext, format=arguments.format, output=arguments.output,
            **fields)
    except kestrand.KestrandError as error:
        sys.stderr.write("%s\n" % error.message)
        return error.status or 1
    finally:
        client.close()
    sys.stdout.buffer.write(output)
    sys.stdout.flush()
    if message:
        sys.stderr.write("%s\n" % message)
    return status


if __name__ == "__main__":
    sys.exit(main())
