// The aligned save of 100,000 result rows through the window's command, once with the real event pump
// (a yield per cell and per row, with a shown view waiting to repaint) and once with a pump that never
// yields; the ratio of the two is the cost of keeping the window alive during a save.

#include "fakes/fakefiledialog.h"
#include "fakes/fakemessagebox.h"
#include "fakes/fakemousepointer.h"
#include "nulleventpump.h"
#include "platform/messageboxerrorreport.h"
#include "platform/services.h"
#include "qt/qteventpump.h"
#include "qt/textlistmodel.h"
#include "results/resultlist.h"
#include "results/savealignedcommand.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int RowCount = 100000;

std::vector<std::string> resultRows()
{
    std::vector<std::string> rows;
    rows.reserve(RowCount);
    char text[96];
    for (int i = 0; i < RowCount; ++i) {
        // Varied lengths, like lines picked from real text.
        std::snprintf(text, sizeof text, "%.*s line %d", 4 + (i * 7919) % 60,
                      "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor", i);
        rows.emplace_back(text);
    }
    return rows;
}

template <typename Pump> void BM_SaveAligned(benchmark::State &state)
{
    ResultList results;
    results.setColumnCaption("Results");
    results.appendMany(resultRows());
    QTreeView view;
    view.setModel(new TextListModel(results, &view));
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.resize(520, 240);
    view.show();
    QCoreApplication::processEvents();

    QTemporaryDir folder;
    const std::string path = folder.filePath("out.txt").toStdString();
    FakeFileDialog dialog;
    FakeMessageBox messages;
    FakeMousePointer pointer;
    Pump pump;
    Services services;
    services.fileDialog = &dialog;
    services.messages = &messages;
    services.pointer = &pointer;
    services.pump = &pump;
    MessageBoxErrorReport report(messages);
    SaveAlignedCommand command(services, report, results, "in Kestrand2021/08/31.Form1.PushButton6_Click ");

    for (auto _ : state) {
        // The file exists after the first pass; the overwrite question is answered Yes.
        dialog.results.push_back(path);
        command.run();
    }

    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0 || info.st_size == 0) {
        state.SkipWithError("the save wrote no file");
        return;
    }
    for (const auto &shown : messages.shown) {
        if (shown.style != IMessageBox::YesNo) {
            state.SkipWithError(("the save reported: " + shown.text).c_str());
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * info.st_size);
}

} // namespace

BENCHMARK_TEMPLATE(BM_SaveAligned, NullEventPump)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_TEMPLATE(BM_SaveAligned, QtEventPump)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
