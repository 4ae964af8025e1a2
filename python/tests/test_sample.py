"""kestrand.sample, partial and merge against kestrand-pick's own output for the same seed and options."""

import io
import os
import subprocess
import sys

import pytest

import kestrand

PYTHON_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Keywords of the call, and the options the tool is given for the same draw.
SAME_DRAW = [
    (dict(k=5, seed=3), ["-m", "line-all", "-n", "5", "--seed", "3"]),
    (dict(k=2, seed=4, mode="line-each"), ["-m", "line-each", "-n", "2", "--seed", "4"]),
    (dict(k=None, seed=12, mode="line-each"), ["-m", "line-each", "--seed", "12"]),
    (dict(k=3, seed=5, mode="word-each"), ["-m", "word-each", "-n", "3", "--seed", "5"]),
    (dict(k=4, seed=6, mode="word-all"), ["-m", "word-all", "-n", "4", "--seed", "6"]),
    (dict(prob=0.2, seed=7), ["-m", "line-all", "--prob", "0.2", "--seed", "7"]),
    (dict(k=30, seed=8, replace=True), ["-m", "line-all", "-r", "-n", "30", "--seed", "8"]),
    (dict(k=6, seed=9, with_source=True, skip_empty=True),
     ["-m", "line-all", "-n", "6", "--seed", "9", "--with-source", "--skip-empty"]),
    # Options the module does not name pass through as long options.
    (dict(k=4, seed=10, header=True, format="csv"),
     ["-m", "line-all", "-n", "4", "--seed", "10", "--header", "--format", "csv"]),
    (dict(k=7, seed=11, in_order=True), ["-m", "line-all", "-n", "7", "--seed", "11", "--in-order"]),
    # Every line, the one that is not UTF-8 among them.
    (dict(k=1000, seed=13), ["-m", "line-all", "-n", "1000", "--seed", "13"]),
]


@pytest.mark.parametrize("keywords, options", SAME_DRAW, ids=[" ".join(o) for _, o in SAME_DRAW])
def test_rows_are_the_tools_rows_for_the_same_seed(tool, inputs, keywords, options):
    expected = tool.rows(*options, "--", *inputs)
    assert expected, "the case draws nothing, so it could not tell a difference"
    assert kestrand.sample(inputs, raw=True, **keywords) == expected
    text_rows = kestrand.sample(inputs, **keywords)
    assert all(isinstance(row, str) for row in text_rows)
    assert [row.encode("utf-8", "surrogateescape") for row in text_rows] == expected


def test_a_line_that_is_not_utf8_comes_back_as_its_bytes(inputs):
    rows = kestrand.sample(inputs, 1000, seed=1)
    assert "caf\udce9 au lait" in rows


def test_the_file_list_orders_ext_before_the_folders_it_applies_to(tmp_path, inputs):
    (tmp_path / "tree" / "deep").mkdir(parents=True)
    (tmp_path / "tree" / "deep" / "b.log").write_text("log b\n")
    (tmp_path / "tree" / "a.log").write_text("log a\n")
    (tmp_path / "tree" / "c.txt").write_text("text c\n")
    folder = str(tmp_path / "tree")
    # The folders' files come first: the options stand before the paths on the tool's command line.
    assert kestrand.list_files(inputs[:1], folder=folder, ext="log") == [
        os.path.join(folder, "a.log"), os.path.join(folder, "deep", "b.log"), inputs[0]]
    assert sorted(kestrand.sample([], 10, seed=1, folder=[folder], ext="log")) == ["log a", "log b"]


def _stream_cases(path):
    data = open(path, "rb").read()
    return {
        "binary file": lambda: open(path, "rb"),
        "unbuffered file": lambda: open(path, "rb", buffering=0),
        "BytesIO": lambda: io.BytesIO(data),
        "text StringIO": lambda: io.StringIO(data.decode("utf-8", "surrogateescape")),
    }


@pytest.mark.parametrize("kind", ["binary file", "unbuffered file", "BytesIO", "text StringIO"])
def test_a_stream_is_read_as_standard_input(tool, inputs, kind):
    stream = _stream_cases(inputs[0])[kind]()
    expected = tool.rows("-m", "line-all", "-n", "6", "--seed", "21", "--with-source", "--", "-",
                         stdin=open(inputs[0], "rb").read())
    assert kestrand.sample(stream, 6, seed=21, with_source=True, raw=True) == expected


def test_a_stream_among_files_keeps_its_place(tool, inputs):
    expected = tool.rows("-m", "line-all", "-n", "1000", "--seed", "2", "--with-source", "--", inputs[0], "-",
                         stdin=open(inputs[1], "rb").read())
    rows = kestrand.sample([inputs[0], io.BytesIO(open(inputs[1], "rb").read())], 1000, seed=2,
                           with_source=True, raw=True)
    assert rows == expected


def test_a_stream_larger_than_a_pipe_buffer_arrives_whole(tool, tmp_path):
    big = b"".join(b"row %07d of a stream several MiB long\n" % i for i in range(150000))
    expected = tool.rows("-m", "line-all", "-n", "20", "--seed", "5", "--with-source", "-", stdin=big)
    assert kestrand.sample(io.BytesIO(big), 20, seed=5, with_source=True, raw=True) == expected
    last = kestrand.sample(io.BytesIO(big), 1, seed=5, mode="line-each", in_order=True, prob=1, raw=True)
    assert last[-1] == b"row 0149999 of a stream several MiB long"


def test_standard_input_of_a_python_program(tool, inputs):
    script = "import sys, kestrand; sys.stdout.write(repr(kestrand.sample(sys.stdin.buffer, 4, seed=8, raw=True)))"
    with open(inputs[1], "rb") as stdin:
        done = subprocess.run([sys.executable, "-c", script], stdin=stdin, stdout=subprocess.PIPE,
                              env=dict(os.environ, PYTHONPATH=PYTHON_DIR), check=True)
    expected = tool.rows("-m", "line-all", "-n", "4", "--seed", "8", "-", stdin=open(inputs[1], "rb").read())
    assert done.stdout.decode() == repr(expected)


def test_two_streams_are_refused_before_anything_runs(monkeypatch):
    monkeypatch.setenv("KESTRAND_PICK", "/nonexistent/kestrand-pick")
    with pytest.raises(ValueError, match="only one stream"):
        kestrand.sample([io.BytesIO(b"a\n"), io.BytesIO(b"b\n")], 1)


# Keywords the tool refuses, and the same options given to it directly.
USAGE_ERRORS = [
    (dict(bogus_option=1), ["--bogus-option", "1"]),
    (dict(mode="sideways"), ["-m", "sideways"]),
    (dict(k=5, prob=0.5), ["-m", "line-all", "-n", "5", "--prob", "0.5"]),
    (dict(k=-1), ["-m", "line-all", "-n", "-1"]),
]


@pytest.mark.parametrize("keywords, options", USAGE_ERRORS, ids=[" ".join(o) for _, o in USAGE_ERRORS])
def test_usage_errors_are_value_errors_with_the_tools_message(tool, inputs, keywords, options):
    done = tool.run(*options, *inputs)
    assert done.returncode == 2
    with pytest.raises(ValueError) as raised:
        kestrand.sample(inputs, **keywords)
    error = raised.value
    assert isinstance(error, kestrand.KestrandError)
    assert error.status == 2
    assert error.message == done.stderr.decode().rstrip("\n")
    assert error.rows == []


def test_no_files_is_a_usage_error(tmp_path):
    with pytest.raises(kestrand.UsageError) as raised:
        kestrand.sample([], 3, folder=str(tmp_path))
    assert raised.value.message == (
        "kestrand-pick: No files added.\nTry 'kestrand-pick --help' for more information.")


def test_a_missing_file_raises_with_the_rows_the_run_still_drew(tool, inputs, tmp_path):
    missing = str(tmp_path / "missing.txt")
    expected = tool.rows("-m", "line-all", "-n", "3", "--seed", "1", inputs[0])
    with pytest.raises(kestrand.KestrandError) as raised:
        kestrand.sample([inputs[0], missing], 3, seed=1, raw=True)
    error = raised.value
    assert not isinstance(error, ValueError)
    assert error.status == 1
    assert error.message == "kestrand-pick: %s: No such file or directory" % missing
    assert error.rows == expected


@pytest.mark.parametrize("keywords, raised, text", [
    (dict(partial=True), ValueError, "kestrand.partial"),
    (dict(merge=True), ValueError, "kestrand.merge"),
    (dict(count=3), TypeError, "k, not count"),
    (dict(k=None, replace=True), ValueError, "until the output closes"),
    (dict(k="3"), TypeError, "whole number"),
    (dict(seed=["1"], k=1, skip_empty=object()), TypeError, "skip_empty"),
])
def test_calls_the_module_refuses_itself(monkeypatch, inputs, keywords, raised, text):
    monkeypatch.setenv("KESTRAND_PICK", "/nonexistent/kestrand-pick")
    with pytest.raises(raised, match=text):
        kestrand.sample(inputs, **keywords)


def test_a_missing_program_says_how_to_get_it(monkeypatch, inputs):
    monkeypatch.delenv("KESTRAND_PICK", raising=False)
    monkeypatch.setenv("PATH", "/nonexistent")
    with pytest.raises(kestrand.KestrandError, match="install the kestrand-pick package") as raised:
        kestrand.sample(inputs, 1)
    assert raised.value.status is None
    with pytest.raises(kestrand.KestrandError, match="No such file") as raised:
        kestrand.sample(inputs, 1, program="/nonexistent/kestrand-pick")


def test_partials_and_their_merge_are_the_tools(tool, inputs, tmp_path):
    options = ["-m", "line-all", "--partial", "-n", "9", "--seed", "4", "--with-source"]
    expected_parts = [tool.run(*options, "--split", "%d/3" % i, *inputs).stdout for i in range(3)]
    parts = [kestrand.partial(inputs, 9, split=(i, 3), seed=4, with_source=True) for i in range(3)]
    assert parts == expected_parts
    assert kestrand.partial(inputs, 9, split="1/3", seed=4, with_source=True) == expected_parts[1]

    stored = tmp_path / "part2"
    stored.write_bytes(parts[2])
    expected = tool.rows("--merge", "--with-source", "-", stdin=b"".join(expected_parts))
    assert len(expected) == 9
    assert kestrand.merge([parts[0], parts[1], str(stored)], with_source=True, raw=True) == expected
    assert kestrand.merge(parts, 4, with_source=True, raw=True) == expected[:4]
    merged = kestrand.merge(parts, partial=True, with_source=True)
    assert merged.startswith(b"kestrand-partial 1 line-all count=9 ")
    assert kestrand.merge([merged], with_source=True, raw=True) == expected


@pytest.mark.parametrize("field", [dict(group_by="1"), dict(weight="2"), dict(key="1", prob=0.5)])
def test_partials_by_a_field_merge_to_the_rows_of_one_run(tmp_path, field):
    table = tmp_path / "table.tsv"
    table.write_text("".join("%s\t%d\tline %d\n" % ("abc"[i % 3], i % 4, i) for i in range(300)))
    k = None if "prob" in field else 2
    parts = [kestrand.partial([str(table)], k, split=(i, 4), seed=6, **field) for i in range(4)]
    assert parts[0].split(b"\n", 1)[0].endswith(b" hash-seed=%d" % (6 if "key" in field else 0))
    one = kestrand.sample([str(table)], k, split="0/1", seed=6, **field)
    assert len(one) >= 2
    assert kestrand.merge(parts) == one


def test_a_damaged_partial_is_refused(inputs):
    part = kestrand.partial(inputs, 3, partition=0, seed=1)
    damaged = part.replace(b"line ", b"line 0", 1)
    with pytest.raises(kestrand.KestrandError) as raised:
        kestrand.merge([damaged])
    assert raised.value.status == 1
    assert raised.value.message.startswith("kestrand-pick: ")
    with pytest.raises(kestrand.UsageError):
        kestrand.merge([part, part])


def test_the_version_is_the_tools():
    assert kestrand.tool_version() == "kestrand-pick (Kestrand) %s" % kestrand.__version__


def test_running_the_module_prints_rows_and_its_help(tool, inputs):
    environment = dict(os.environ, PYTHONPATH=PYTHON_DIR)
    done = subprocess.run([sys.executable, "-m", "kestrand", "-n", "5", "-s", "3", *inputs],
                          stdout=subprocess.PIPE, env=environment, check=True)
    assert done.stdout.split(b"\n")[:-1] == tool.rows("-m", "line-all", "-n", "5", "--seed", "3", *inputs)
    done = subprocess.run([sys.executable, "-m", "kestrand", "--help"], stdout=subprocess.PIPE, env=environment,
                          check=True)
    assert b"kestrand.sample(" in done.stdout
    done = subprocess.run([sys.executable, "-m", "kestrand", "/nonexistent.txt"], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, env=environment, check=False)
    assert (done.returncode, done.stderr) == (1, b"kestrand-pick: /nonexistent.txt: No such file or directory\n")
