"""``python3 -m kestrand``: the module's help, and a quick draw to check that the module finds kestrand-pick."""

import argparse
import sys

import kestrand


def main(argv=None):
    parser = argparse.ArgumentParser(
        prog="python3 -m kestrand", formatter_class=argparse.RawDescriptionHelpFormatter,
        description="Draws random rows through the Python module kestrand, as kestrand.sample() does, and "
                    "prints them.\nThe module itself, from Python:\n\n" + kestrand.__doc__,
        epilog="kestrand.sample, kestrand.partial, kestrand.merge and kestrand.dask.sample have their own help: "
               "python3 -c 'import kestrand; help(kestrand.sample)'. The options: man kestrand-pick.")
    parser.add_argument("paths", nargs="*", metavar="FILE", help="files to draw from ('-' standard input)")
    parser.add_argument("-n", "--count", type=int, default=1, help="how many rows (k, default 1)")
    parser.add_argument("-m", "--mode", default="line-all", help="line-all (default), line-each, word-each, word-all")
    parser.add_argument("-s", "--seed", default=None, help="repeatable draws")
    parser.add_argument("--prob", default=None, help="keep each line with this probability instead")
    parser.add_argument("--with-source", action="store_true", help="start each row with FILE:LINE:")
    parser.add_argument("--skip-empty", action="store_true", help="empty lines take no part")
    parser.add_argument("--header", action="store_true", help="each file's first line is a header")
    parser.add_argument("-V", "--version", action="store_true", help="the module's and the tool's version")
    arguments = parser.parse_args(argv)
    try:
        if arguments.version:
            print("kestrand (Python module) %s, running %s" % (kestrand.__version__, kestrand.tool_version()))
            return 0
        paths = [sys.stdin.buffer if path == "-" else path for path in arguments.paths]
        rows = kestrand.sample(paths, arguments.count, mode=arguments.mode, seed=arguments.seed,
                               prob=arguments.prob, with_source=arguments.with_source,
                               skip_empty=arguments.skip_empty, header=arguments.header, raw=True)
    except kestrand.KestrandError as error:
        sys.stderr.write("%s\n" % error.message)
        return error.status or 1
    for row in rows:
        sys.stdout.buffer.write(row + b"\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
