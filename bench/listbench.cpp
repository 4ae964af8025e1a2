// The two lists at 100,000 rows, each with a shown tree view attached as in the window, so the figures
// include the view's own bookkeeping and the layout it does on the next event pass.

#include "filelist/filelist.h"
#include "qt/qteventpump.h"
#include "qt/textlistmodel.h"
#include "results/resultlist.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int RowCount = 100000;

// Paths of the shape a folder add produces; results get the same lengths, which is what matters here.
const std::vector<std::string> &sampleRows()
{
    static const std::vector<std::string> rows = [] {
        std::vector<std::string> made;
        made.reserve(RowCount);
        char text[96];
        for (int i = 0; i < RowCount; ++i) {
            std::snprintf(text, sizeof text, "/home/user/texts/d%03d/f%05d.txt", i % 100, i);
            made.emplace_back(text);
        }
        return made;
    }();
    return rows;
}

// The model belongs to the view, so it goes before the list it watches.
void attachView(QTreeView &view, TextList &list)
{
    view.setModel(new TextListModel(list, &view));
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.resize(520, 240);
    view.show();
    QCoreApplication::processEvents();
}

void settle()
{
    // Lets the view run the layout and paint it deferred from the model's signals.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// One row at a time with a yield after each, as the extraction run and the folder add fill the lists.
template <typename List> void BM_AppendEachWithYields(benchmark::State &state)
{
    const auto &rows = sampleRows();
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<List>();
        auto view = std::make_unique<QTreeView>();
        attachView(*view, *list);
        QtEventPump pump;
        state.ResumeTiming();

        for (const auto &row : rows) {
            list->append(row);
            pump.processEvents();
        }
        settle();

        state.PauseTiming();
        view.reset();
        list.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

template <typename List> void BM_AppendMany(benchmark::State &state)
{
    const auto &rows = sampleRows();
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<List>();
        auto view = std::make_unique<QTreeView>();
        attachView(*view, *list);
        std::vector<std::string> copy = rows;
        state.ResumeTiming();

        list->appendMany(std::move(copy));
        settle();

        state.PauseTiming();
        view.reset();
        list.reset();
        state.ResumeTiming();
    }
}

template <typename List> void BM_Clear(benchmark::State &state)
{
    List list;
    QTreeView view;
    attachView(view, list);
    for (auto _ : state) {
        state.PauseTiming();
        list.appendMany(sampleRows());
        list.setSelected(RowCount / 2);
        settle();
        state.ResumeTiming();

        list.clear();
        settle();
    }
}

template <typename List> void BM_RemoveMiddle(benchmark::State &state)
{
    List list;
    QTreeView view;
    attachView(view, list);
    list.appendMany(sampleRows());
    settle();
    for (auto _ : state) {
        if (list.count() < RowCount / 2) {
            state.PauseTiming();
            list.appendMany(sampleRows());
            settle();
            state.ResumeTiming();
        }
        list.setSelected(list.count() / 2);
        list.removeAt(list.count() / 2);
        settle();
    }
}

// A jump of the scroll bar and the repaint that follows, as dragging the thumb through a full list does.
template <typename List> void BM_ScrollAndPaint(benchmark::State &state)
{
    List list;
    QTreeView view;
    attachView(view, list);
    list.appendMany(sampleRows());
    settle();
    QScrollBar *bar = view.verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        step = (step + 7919) % 1000;
        bar->setValue(bar->minimum() + int(qint64(bar->maximum() - bar->minimum()) * step / 1000));
        view.viewport()->repaint();
        settle();
    }
}

} // namespace

BENCHMARK_TEMPLATE(BM_AppendEachWithYields, FileList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_TEMPLATE(BM_AppendEachWithYields, ResultList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_TEMPLATE(BM_AppendMany, FileList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_TEMPLATE(BM_AppendMany, ResultList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_TEMPLATE(BM_Clear, FileList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_TEMPLATE(BM_Clear, ResultList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_TEMPLATE(BM_RemoveMiddle, FileList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_RemoveMiddle, ResultList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_ScrollAndPaint, FileList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_ScrollAndPaint, ResultList)->Unit(benchmark::kMillisecond)->UseRealTime();
