"""Running kestrand-pick: finding it, turning keywords into its long options, feeding it a stream, and turning
its exit status into the module's exceptions. Nothing here knows what the options mean, so an option the tool
gains later works through the module without a change here."""

import os
import shutil
import subprocess
import threading

# Rows decode as UTF-8; a byte that is not part of valid UTF-8 survives as a lone surrogate, as file names do
# in os.fsdecode, so row.encode("utf-8", "surrogateescape") gives the tool's bytes back.
ENCODING = "utf-8"
ERRORS = "surrogateescape"

# How much of a stream is handed to the tool per write: large enough that the copy costs little next to the
# tool's own reading, small enough to stay flat in memory.
_CHUNK = 1 << 20


class KestrandError(Exception):
    """kestrand-pick reported a failure.

    ``message`` is what the tool wrote on standard error, ``status`` its exit status (1: something failed and
    the run went on; 2: a usage error or no files; negative: ended by that signal; None: the tool could not be
    started). ``rows`` holds what the run wrote all the same, decoded as the call would have returned it
    (empty for a usage error).
    """

    def __init__(self, message, status, rows=None, command=None):
        super().__init__(message)
        self.message = message
        self.status = status
        self.rows = [] if rows is None else rows
        self.command = command

    def __str__(self):
        return self.message


class UsageError(KestrandError, ValueError):
    """kestrand-pick refused its arguments (exit status 2): an unknown option, a bad value, options that do
    not go together, or no files. It is a ValueError as well, so ``except ValueError`` catches it."""


def find_program(program=None):
    """The kestrand-pick to run: ``program`` if given, else $KESTRAND_PICK, else the one on PATH."""
    chosen = program or os.environ.get("KESTRAND_PICK") or "kestrand-pick"
    chosen = os.fsdecode(chosen)
    if os.sep in chosen:
        return chosen
    found = shutil.which(chosen)
    if found is None:
        raise KestrandError("%s was not found on PATH: install the kestrand-pick package, or name the program "
                            "with $KESTRAND_PICK or program=" % chosen, None)
    return found


def _argument_text(value, name):
    if isinstance(value, (bytes, os.PathLike)):
        text = os.fsdecode(value)
    elif isinstance(value, str):
        text = value
    elif isinstance(value, (int, float)) and not isinstance(value, bool):
        text = repr(value) if isinstance(value, float) else str(value)
    else:
        raise TypeError("%s: expected a string, a path or a number, not %s" % (name, type(value).__name__))
    if "\0" in text:
        raise ValueError("%s: a NUL character cannot be passed to a program" % name)
    return text


def option_arguments(options):
    """Long options from keywords: ``name_with_underscores=value`` becomes ``--name-with-underscores VALUE``;
    True is the bare flag, False and None leave the option out, a list or tuple repeats it once per item.
    ``ext`` goes first, because kestrand-pick applies it to the ``--folder`` options after it."""
    arguments = []
    for name, value in sorted(options.items(), key=lambda item: item[0] != "ext"):
        if not name.isidentifier():
            raise ValueError("%r is not an option name" % name)
        flag = "--" + name.replace("_", "-")
        if value is None or value is False:
            continue
        if value is True:
            arguments.append(flag)
            continue
        for item in value if isinstance(value, (list, tuple)) else [value]:
            arguments += [flag, _argument_text(item, name)]
    return arguments


def is_stream(value):
    return hasattr(value, "read") and not isinstance(value, (str, bytes, os.PathLike))


def input_arguments(paths):
    """The FILE arguments and the one stream among them (read as '-'), if any. ``paths`` is a path, a file
    object, or an iterable of them."""
    if isinstance(paths, (str, bytes, os.PathLike)) or is_stream(paths):
        paths = [paths]
    arguments = []
    stream = None
    for item in paths:
        if is_stream(item):
            if stream is not None:
                raise ValueError("only one stream can be read in a run (it becomes the tool's standard input)")
            stream = item
            arguments.append("-")
        else:
            arguments.append(_argument_text(item, "paths"))
    return arguments, stream


def _feed(source, sink, failures):
    """Copies a file object (bytes or text) or a bytes object into the tool's standard input."""
    try:
        if isinstance(source, (bytes, bytearray, memoryview)):
            sink.write(source)
        else:
            encoding = getattr(source, "encoding", None) or ENCODING
            while True:
                chunk = source.read(_CHUNK)
                if not chunk:
                    break
                if isinstance(chunk, str):
                    chunk = chunk.encode(encoding, ERRORS)
                sink.write(chunk)
    except BrokenPipeError:
        # The tool stopped reading (it failed, or needed no more): its exit status tells which.
        pass
    except BaseException as error:  # noqa: B902 - handed to the caller's thread
        failures.append(error)
    finally:
        try:
            sink.close()
        except BrokenPipeError:
            pass


def run(arguments, program=None, stdin=None):
    """Runs kestrand-pick with ``arguments``; returns its standard output (bytes), its standard error (text)
    and its exit status. ``stdin`` is a file object or bytes to feed it, or None."""
    command = [find_program(program)] + arguments
    try:
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL if stdin is None else subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    except OSError as error:
        raise KestrandError("%s: %s" % (command[0], error.strerror or error), None, command=command) from error
    failures = []
    errors = []
    threads = [threading.Thread(target=lambda: errors.append(process.stderr.read()), daemon=True)]
    if stdin is not None:
        threads.append(threading.Thread(target=_feed, args=(stdin, process.stdin, failures), daemon=True))
    for thread in threads:
        thread.start()
    try:
        output = process.stdout.read()
        for thread in threads:
            thread.join()
        status = process.wait()
    except BaseException:
        # Ctrl+C in the caller: the tool goes too, so that nothing keeps reading a large file behind its back.
        process.kill()
        process.wait()
        raise
    finally:
        process.stdout.close()
        process.stderr.close()
    if failures:
        raise failures[0]
    return output, b"".join(errors).decode(ENCODING, "replace").rstrip("\n"), status, command


def split_rows(output, terminator=b"\n", raw=False):
    """The rows of the tool's output: one per terminator (a final row without one still counts)."""
    if not output:
        return []
    rows = output.split(terminator)
    if output.endswith(terminator):
        rows.pop()
    if raw:
        return rows
    return [row.decode(ENCODING, ERRORS) for row in rows]


def check(output, message, status, command, rows=None):
    """Raises the exception that fits a failed run; returns nothing for a run that went well."""
    if status == 0:
        return
    if status == 2:
        raise UsageError(message, status, command=command)
    if not message:
        message = "%s ended with exit status %d" % (command[0], status)
    raise KestrandError(message, status, rows=rows, command=command)
