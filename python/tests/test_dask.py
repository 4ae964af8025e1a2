"""kestrand.dask.sample on an in-process Dask cluster gives the rows of kestrand.merge over the partials of the
same cut and seed made here. The scheduler and workers of a real cluster are tests/e2e/dask_cluster_test.sh's."""

import pytest

import kestrand
import kestrand.dask

try:
    import distributed
except ImportError:
    pytest.fail("Debian's python3-distributed is missing (scripts/setup-deps.sh installs it)", pytrace=False)


@pytest.fixture(scope="module")
def client():
    with distributed.Client(processes=False, n_workers=2, threads_per_worker=1, dashboard_address=None) as client:
        yield client


def test_ranges_give_the_merge_of_the_same_ranges(client, pick, inputs):
    parts = [kestrand.partial(inputs, 12, split=(i, 5), seed=6, with_source=True) for i in range(5)]
    expected = kestrand.merge(parts, with_source=True)
    assert len(set(expected)) == 12
    rows = kestrand.dask.sample(client, inputs, 12, ranges=5, seed=6, with_source=True, program=pick)
    assert rows == expected


def test_files_dealt_to_tasks_give_the_merge_of_those_partitions(client, pick, inputs, tmp_path):
    folder = tmp_path / "logs"
    folder.mkdir()
    for i in range(5):
        (folder / ("f%d.log" % i)).write_text("".join("file %d line %d\n" % (i, j) for j in range(20 + i)))
    files = kestrand.list_files(folder=str(folder), ext="log")
    groups = [files[0:2], files[2:5]]
    parts = [kestrand.partial(group, 7, partition=t, seed=9, skip_empty=True) for t, group in enumerate(groups)]
    rows = kestrand.dask.sample(client, [], 7, by_file=True, tasks=2, seed=9, skip_empty=True, folder=str(folder),
                                ext="log", program=pick)
    assert rows == kestrand.merge(parts)
    # The output options shape the merged rows.
    csv = kestrand.dask.sample(client, [], 7, by_file=True, tasks=2, seed=9, skip_empty=True,
                               folder=str(folder), ext="log", program=pick, format="csv", raw=True)
    assert csv == kestrand.merge(parts, format="csv", raw=True)


def test_a_failed_run_on_a_worker_raises_its_message(client, pick, inputs):
    with pytest.raises(kestrand.UsageError) as raised:
        kestrand.dask.sample(client, inputs, ranges=2, prob=2, program=pick)
    assert raised.value.status == 2
    assert raised.value.message.startswith("kestrand-pick: ")
    with pytest.raises(kestrand.KestrandError) as raised:
        kestrand.dask.sample(client, inputs, 3, ranges=2, program=pick, worker_program="/nonexistent/kestrand-pick")
    assert "/nonexistent/kestrand-pick" in raised.value.message
