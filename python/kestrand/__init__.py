"""Random lines and words from text files, drawn by kestrand-pick.

The draw runs in kestrand-pick (Debian package ``kestrand-pick``), which streams the files in flat memory: a
sample of a file of many gigabytes costs a few MiB here, never the file. Files compressed with gzip or zstd are
read decompressed. With the same seed a call gives the very rows ``kestrand-pick`` gives on the command line.

    >>> import kestrand
    >>> kestrand.sample(["big.txt"], 3, seed=1)                   # 3 of all lines, every 3-set equally likely
    >>> kestrand.sample("big.txt", 2, seed=1, mode="line-each")  # 2 lines of each file
    >>> kestrand.sample(["a.log", "b.log.gz"], 5, with_source=True)  # rows are 'FILE:LINE:TEXT'
    >>> kestrand.sample(sys.stdin.buffer, 10)                     # a stream: any file object, bytes or text
    >>> kestrand.sample("big.txt", prob=0.001, seed=7)            # each line kept with probability 0.001
    >>> kestrand.sample("big.txt", 5, raw=True)                   # rows as bytes, exactly as in the file
    >>> kestrand.sample([], 10, folder="/data/corpus", ext="*")   # every file of a folder tree

Keywords are kestrand-pick's long options (see ``man kestrand-pick``) with '_' for '-': True is the bare flag,
False or None leaves it out, a list repeats it (``folder=["a", "b"]``). Options the module does not name pass
straight through, so ``in_order=True`` is ``--in-order`` and an option added to the tool later works at once.

Rows are ``str`` (UTF-8; a byte that is not valid UTF-8 comes back as a lone surrogate, so
``row.encode("utf-8", "surrogateescape")`` gives the file's bytes) or, with ``raw=True``, ``bytes``.

Failures raise ``KestrandError`` with the tool's ``message`` and exit ``status``: status 1 when something failed
and the run went on (a missing file among others; the rows it still drew are in ``error.rows``). Usage errors
(status 2: unknown options, values out of range, no files) raise ``UsageError``, which is also a ``ValueError``.

The program is ``$KESTRAND_PICK`` if set, else ``kestrand-pick`` on PATH; ``program=`` names another.

Across machines: ``partial`` draws from one part of the inputs, ``merge`` turns partials into the rows one run
over all their lines would draw, and ``kestrand.dask.sample`` does both on a Dask cluster.
"""

import os

from ._tool import KestrandError, UsageError
from . import _tool

__all__ = ["sample", "partial", "merge", "list_files", "tool_version", "KestrandError", "UsageError"]

# The release this module belongs to; the build refuses to configure when it differs from the project's version.
__version__ = "1.0.0"

# Options the module offers as calls of their own, or that print something other than rows.
_OWN_CALLS = {
    "partial": "kestrand.partial()",
    "merge": "kestrand.merge()",
    "help": "help(kestrand) or man kestrand-pick",
    "version": "kestrand.tool_version()",
}


def _refuse_own_calls(more, allowed=()):
    for name in more:
        if name in _OWN_CALLS and name not in allowed:
            raise ValueError("the option %s= is not for this call; use %s" % (name, _OWN_CALLS[name]))
    if "count" in more:
        raise TypeError("the number of rows is k, not count")


def _common_options(k, seed, replace, prob, with_source, skip_empty, header, more):
    # A share of the lines is written as the tool takes it: "10%".
    share = isinstance(k, str) and k.endswith("%")
    if isinstance(k, bool) or not (k is None or isinstance(k, int) or share):
        raise TypeError("k must be a whole number, a percentage such as \"10%%\" or None, not %r" % (k,))
    options = {"seed": seed, "prob": prob, "with_source": with_source, "skip_empty": skip_empty,
               "header": header}
    if replace:
        options["repeat"] = True
    # --prob keeps each line on its own, so a count does not apply: the default k stays out of its way.
    if k is not None and not (prob is not None and k == 1):
        options["count"] = k
    options.update(more)
    return options


def _rows(arguments, program, stdin, raw, zero_terminated):
    output, message, status, command = _tool.run(arguments, program, stdin)
    rows = _tool.split_rows(output, b"\0" if zero_terminated else b"\n", raw)
    _tool.check(output, message, status, command, rows)
    return rows


def sample(paths, k=1, *, mode="line-all", seed=None, replace=False, prob=None, with_source=False,
           skip_empty=False, header=False, raw=False, program=None, **more):
    """Draws ``k`` random rows from ``paths`` and returns them as a list, in random order.

    ``paths`` is a path, a file object (``sys.stdin.buffer``, ``open(...)``, ``io.BytesIO``, text streams too),
    or a list of them with at most one stream. ``mode`` is ``"line-all"`` (k of all lines together, the
    default), ``"line-each"`` (k of each file), ``"word-each"`` (k words of each 64 KiB block) or
    ``"word-all"``. ``seed`` makes the draw repeatable (the same rows as ``kestrand-pick --seed``);
    ``replace=True`` draws with replacement (``--repeat``); ``prob=P`` keeps each line with probability P, in
    input order, instead of drawing k; ``with_source=True`` starts each row with ``FILE:LINE:``;
    ``skip_empty=True`` leaves empty lines out; ``header=True`` treats each file's first line as a header,
    returned once, first. ``k=None`` leaves the count to the tool (one per unit). Any other keyword is passed
    as the long option of that name.

        >>> kestrand.sample(["names.txt"], 3, seed=7)
        >>> kestrand.sample(["data.csv"], 100, header=True, format="csv")
        >>> kestrand.sample(open("big.txt", "rb"), 10, raw=True)
        >>> kestrand.sample(["sales.tsv"], 10, header=True, group_by="country")   # 10 lines of each country
        >>> kestrand.sample(["sales.tsv"], 1000, header=True, weight="amount")    # drawn by weight
        >>> kestrand.sample(["events.tsv"], None, header=True, key="user_id", prob=0.01, seed=7)
        >>> kestrand.sample(["app.log"], "10%")                                    # a tenth of the lines
    """
    _refuse_own_calls(more)
    if replace and k is None and mode == "line-all":
        raise ValueError("replace=True draws until the output closes unless k is given")
    options = _common_options(k, seed, replace, prob, with_source, skip_empty, header, more)
    files, stream = _tool.input_arguments(paths)
    arguments = ["--mode", _tool.option_arguments({"mode": mode})[1]] + _tool.option_arguments(options)
    return _rows(arguments + ["--"] + files, program, stream, raw, more.get("zero_terminated"))


def _split_text(split):
    if isinstance(split, (tuple, list)):
        index, ranges = split
        return "%d/%d" % (index, ranges)
    return split


def partial(paths, k=1, *, split=None, partition=None, seed=None, prob=None, with_source=False,
            skip_empty=False, header=False, mode="line-all", program=None, **more):
    """Draws from one part of the inputs and returns the partial (bytes) that ``merge`` takes.

    ``split=(I, N)`` (or ``"I/N"``) reads only the lines that start in the I-th of N byte ranges of all files
    taken together; ``partition=ID`` names a part that is not such a range (files local to one machine).
    With ``seed`` one of the two is needed, so that every part draws its own stream. Partials are text, safe
    to store and to concatenate.

        >>> parts = [kestrand.partial(["big.txt"], 100, split=(i, 4), seed=7) for i in range(4)]
        >>> kestrand.merge(parts)          # the rows one run over all of big.txt draws with these parts
    """
    _refuse_own_calls(more)
    options = _common_options(k, seed, False, prob, with_source, skip_empty, header, more)
    options.update(split=_split_text(split), partition=partition, partial=True)
    files, stream = _tool.input_arguments(paths)
    arguments = ["--mode", _tool.option_arguments({"mode": mode})[1]] + _tool.option_arguments(options)
    output, message, status, command = _tool.run(arguments + ["--"] + files, program, stream)
    _tool.check(output, message, status, command)
    return output


def merge_output(partials, k=None, *, with_source=False, partial=False, program=None, **more):
    """``merge`` without the splitting into rows: the tool's standard output, bytes as written."""
    _refuse_own_calls(more, allowed=("partial",))
    if isinstance(partials, (bytes, bytearray, memoryview, str)) or _tool.is_stream(partials):
        partials = [partials]
    contents = []
    files = []
    for item in partials:
        if isinstance(item, (bytes, bytearray, memoryview)):
            contents.append(bytes(item))
        elif _tool.is_stream(item):
            contents.append(item.read())
        else:
            files.append(_tool._argument_text(item, "partials"))
    if contents:
        files.append("-")
    if not files:
        raise ValueError("no partials to merge")
    options = {"count": k, "with_source": with_source, "partial": partial}
    options.update(more)
    arguments = ["--merge"] + _tool.option_arguments(options) + ["--"] + files
    output, message, status, command = _tool.run(arguments, program, b"".join(contents) if contents else None)
    return output, message, status, command


def merge(partials, k=None, *, with_source=False, partial=False, raw=False, program=None, **more):
    """Merges partials into the rows one run over all their lines would draw, in random order.

    ``partials`` holds what ``partial`` returned (bytes) and/or paths of files holding partials. ``k`` may
    ask for fewer rows than the partials hold (the first k of the same draw). ``with_source=True`` is needed
    for the ``FILE:LINE:`` of partials made with it. ``partial=True`` returns the merged partial (bytes)
    instead, so that merges can form a tree. ``format="csv"`` and the like pass through.

        >>> kestrand.merge([part0, part1, "/shared/part2"], with_source=True)
    """
    output, message, status, command = merge_output(partials, k, with_source=with_source, partial=partial,
                                                    program=program, **more)
    if partial:
        _tool.check(output, message, status, command)
        return output
    rows = _tool.split_rows(output, b"\0" if more.get("zero_terminated") else b"\n", raw)
    _tool.check(output, message, status, command, rows)
    return rows


def list_files(paths=(), *, program=None, **more):
    """The files a call with these inputs reads, in the order it reads them: first the files of ``folder=``
    trees with the extension ``ext=`` (default txt, ``"*"`` for any) and of ``dropped=`` paths (as the
    window's drop adds them), then ``paths`` as given.

        >>> kestrand.list_files(folder="/data/corpus", ext="log")
    """
    files, stream = _tool.input_arguments(paths)
    if stream is not None:
        raise ValueError("a stream is not a file to list")
    more.update(list=True, zero_terminated=True)
    arguments = _tool.option_arguments(more) + ["--"] + files
    output, message, status, command = _tool.run(arguments, program)
    listed = [os.fsdecode(path) for path in _tool.split_rows(output, b"\0", raw=True)]
    _tool.check(output, message, status, command, listed)
    return listed


def tool_version(program=None):
    """The first line of ``kestrand-pick --version``, e.g. ``'kestrand-pick (Kestrand) 1.0.0'``."""
    output, message, status, command = _tool.run(["--version"], program)
    _tool.check(output, message, status, command)
    return output.decode(_tool.ENCODING, "replace").splitlines()[0]
