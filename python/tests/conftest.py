"""The module under test is the one in this source tree, run against the kestrand-pick that $KESTRAND_PICK names
(ctest sets it to the one just built). What kestrand-pick remembers between runs goes to a temporary folder."""

import os
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


@pytest.fixture(scope="session")
def pick():
    path = os.environ.get("KESTRAND_PICK")
    if not path or not os.access(path, os.X_OK):
        pytest.fail("set KESTRAND_PICK to the kestrand-pick to test (ctest does)")
    return path


@pytest.fixture(autouse=True)
def isolated(tmp_path, monkeypatch):
    monkeypatch.setenv("XDG_CACHE_HOME", str(tmp_path / "cache"))
    monkeypatch.setenv("XDG_STATE_HOME", str(tmp_path / "state"))


class Tool:
    """kestrand-pick run directly, for the output the module must match."""

    def __init__(self, program):
        self.program = program

    def run(self, *arguments, stdin=None):
        return subprocess.run([self.program, *arguments], input=stdin, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, check=False)

    def rows(self, *arguments, stdin=None):
        done = self.run(*arguments, stdin=stdin)
        assert done.returncode == 0, done.stderr
        return done.stdout.split(b"\n")[:-1] if done.stdout else []


@pytest.fixture
def tool(pick):
    return Tool(pick)


@pytest.fixture
def inputs(tmp_path):
    """Two small files that share a header line, with empty lines, CR LF, a byte that is not UTF-8, and no
    final line feed in the second."""
    first = tmp_path / "first.txt"
    second = tmp_path / "second.txt"
    first.write_bytes(b"name value\n" + b"".join(b"first %d alpha beta\n" % i for i in range(1, 41)) +
                      b"\n\ncaf\xe9 au lait\r\nlast of first\n")
    second.write_bytes(b"name value\n" + b"".join(b"second %d gamma\n" % i for i in range(1, 61)) +
                       b"\nno final line feed")
    return [str(first), str(second)]
