#include "app/runpresentation.h"

#include "app/dealstate.h"
#include "app/modeselection.h"
#include "app/pickcontrols.h"
#include "app/runstatusline.h"
#include "app/runsummary.h"
#include "app/windowcontrols.h"
#include "app/windowpointer.h"
#include "core/numberedprocedure.h"
#include "core/productinfo.h"
#include "filelist/filelist.h"
#include "platform/services.h"
#include "results/resultlist.h"
#include "saved/dealstore.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>
#include <chrono>

RunPresentation::RunPresentation(QWidget &window, const WindowControls &controls, const Services &services,
                                 ErrorReport &report, WindowPointer &pointer, std::string location)
    : m_window(window), m_controls(controls), m_services(services), m_report(report), m_pointer(pointer),
      m_location(std::move(location)), m_run(report, m_location),
      m_stopKey(new QShortcut(QKeySequence(Qt::Key_Escape), &window))
{
    m_stopKey->setEnabled(false);
}

void RunPresentation::attach(RunStatusLine *status, const PickControls *picks)
{
    m_status = status;
    m_picks = picks;
}

void RunPresentation::start(FileList &files, ResultList &results, const ModeSelection &modes)
{
    // A start asked for during the run's own pass of events changes nothing, and the run would refuse it too.
    if (m_run.running())
        return;
    showRunStarted();
    struct RunEnd
    {
        RunPresentation &shown;
        ~RunEnd() { shown.showRunEnded(); }
    } runEnd{*this};
    QCheckBox *noRepeat = m_controls.noRepeatBox();
    PickOptions options;
    // The mode is read once, before any file, so changing the option meanwhile does not touch this run.
    options.mode = modes.selectedMode();
    options.deal = noRepeat->isChecked() && noRepeat->isEnabled();
    options.skipEmpty = m_controls.skipEmptyBox()->isChecked();
    if (m_picks) {
        options.count = m_picks->count();
        options.repeat = m_picks->repeats();
        options.withSource = m_picks->showsSources();
    }
    ResultListRowSink rows(results);
    QElapsedTimer clock;
    clock.start();
    m_lastOutcome = m_run.start(files, rows, options, m_random, [this](const RunProgress &progress, bool startsFile) {
        passDuringRun(progress, startsFile);
    });
    // The rows are in the list: the cards they show are dealt.
    if (m_lastOutcome.deals) {
        m_lastOutcome.deals->commit();
        m_lastOutcome.deals.reset();
    }
    if (m_status)
        m_status->showText(RunSummary::describe(m_lastOutcome, options.mode, m_run.stopRequested(),
                                                double(clock.nsecsElapsed()) / 1e9));
    m_lastDealtFiles = m_lastOutcome.dealt ? files.snapshot() : std::vector<std::string>();
    showDealState(files, modes);
    if (!m_lastOutcome.noFiles) {
        m_pointer.setPointerMode(IMousePointer::Default);
        return;
    }
    // The start's one numbered statement of its own; the run's are the run's (RunSteps).
    constexpr int SayNoFiles = 226;
    NumberedProcedure(m_report, m_location).run(SayNoFiles, [&] {
        m_services.messages->showMessage("No files added.", IMessageBox::OkOnly, m_services.applicationTitle);
    });
}

void RunPresentation::stop()
{
    if (m_run.running())
        m_run.requestStop();
}

void RunPresentation::showDealState(FileList &files, const ModeSelection &modes)
{
    QCheckBox *noRepeat = m_controls.noRepeatBox();
    QString caption = QCoreApplication::translate("WindowControls", WindowControls::NoRepeatCaption);
    const std::optional<ExtractMode> mode = modes.selectedMode();
    const bool lineMode = mode == ExtractMode::LineFromEachFile || mode == ExtractMode::LineFromAllFiles;
    if (noRepeat->isChecked() && lineMode && !m_run.running()) {
        std::optional<DealState::Figure> figure =
            DealState::read(files, *mode, m_controls.skipEmptyBox()->isChecked());
        // Files too large to read for it: the latest dealt run's figure, without the round it does not tell.
        if (!figure && m_lastOutcome.dealt && m_lastDealtFiles == files.snapshot())
            figure = DealState::Figure{m_lastOutcome.dealLeft, m_lastOutcome.dealTotal, 0};
        if (figure)
            caption += QLatin1Char('\n') + DealState::describe(*figure);
    }
    noRepeat->setText(caption);
}

void RunPresentation::passDuringRun(const RunProgress &progress, bool startsFile)
{
    showRunProgress(progress);
    if (m_status)
        m_status->showProgress(progress);
    if (m_services.pump)
        m_services.pump->processEvents();
    if (startsFile && !m_run.stopRequested())
        m_pointer.setPointerMode(IMousePointer::Busy);
}

void RunPresentation::showRunStarted()
{
    // The buttons would do nothing useful while a run goes on; the lists stay live to scroll and read, and the
    // options choose the next run's mode as ever.
    m_titleBeforeRun = m_window.windowTitle();
    m_focusBeforeRun = m_window.focusWidget();
    enableButtons(false);
    m_stopKey->setEnabled(true);
    if (m_status)
        m_status->showRunning();
}

void RunPresentation::showRunProgress(const RunProgress &progress)
{
    // A run over in a moment shows nothing; a longer one says how far it got, and how to stop it.
    if (progress.elapsed < std::chrono::milliseconds(500))
        return;
    m_window.setWindowTitle(QStringLiteral("%1 - file %2 of %3, %4 read - Esc stops")
                                .arg(QString::fromLatin1(ProductInfo::Name))
                                .arg(progress.file)
                                .arg(progress.files)
                                .arg(QLocale().formattedDataSize(qint64(progress.bytesRead))));
}

void RunPresentation::showRunEnded()
{
    m_stopKey->setEnabled(false);
    enableButtons(true);
    if (m_status)
        m_status->endRun();
    m_window.setWindowTitle(m_titleBeforeRun);
    if (m_focusBeforeRun)
        m_focusBeforeRun->setFocus(Qt::OtherFocusReason);
}

void RunPresentation::enableButtons(bool enabled)
{
    for (QPushButton *button : m_controls.pushButtons())
        button->setEnabled(enabled);
}
