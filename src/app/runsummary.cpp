#include "app/runsummary.h"

#include <QCoreApplication>
#include <QLocale>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("RunSummary", text);
}

QString number(std::uint64_t value)
{
    return QLocale().toString(qulonglong(value));
}

QString rows(std::uint64_t count)
{
    return count == 1 ? QCoreApplication::translate("RunSummary", "1 row")
                      : QCoreApplication::translate("RunSummary", "%1 rows").arg(number(count));
}
} // namespace

QString RunSummary::describe(const RunOutcome &outcome, std::optional<ExtractMode> mode, bool stopped, double seconds)
{
    if (outcome.noFiles)
        return tr("No files added.");
    if (!mode)
        return tr("No rows: no mode is selected.");
    if (stopped) {
        if (outcome.rows > 0)
            return tr("Stopped: %1 kept").arg(rows(outcome.rows));
        // A pick from all files together is fair only once every file was read; a part of it would favour the
        // files read first, so a stopped run of those modes has nothing to show.
        if (mode == ExtractMode::WordFromAllFiles || mode == ExtractMode::LineFromAllFiles)
            return tr("Stopped: a pick from all files needs every file read, so no rows were kept");
        return tr("Stopped before any row was found");
    }
    const int files = outcome.filesRead;
    if (outcome.rows == 0) {
        if (files == 0)
            return tr("No rows: no file could be read");
        const bool words = mode == ExtractMode::WordFromEachFile || mode == ExtractMode::WordFromAllFiles;
        return words ? tr("No rows: the files hold no words to pick") : tr("No rows: the files hold no lines to pick");
    }
    const QString from = files == 1 ? tr("1 file") : tr("%1 files").arg(number(std::uint64_t(files)));
    return tr("%1 from %2 in %3 s").arg(rows(outcome.rows), from, QLocale().toString(seconds, 'f', 1));
}
