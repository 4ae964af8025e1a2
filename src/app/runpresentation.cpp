#include "app/runpresentation.h"

#include "app/modeselection.h"
#include "app/windowcontrols.h"
#include "app/windowpointer.h"
#include "core/numberedprocedure.h"
#include "core/productinfo.h"
#include "platform/services.h"
#include "results/resultlist.h"
#include "saved/dealstore.h"

#include <QCheckBox>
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
    ResultListRowSink rows(results);
    m_lastOutcome = m_run.start(files, rows, options, m_random, [this](const RunProgress &progress, bool startsFile) {
        passDuringRun(progress, startsFile);
    });
    // The rows are in the list: the cards they show are dealt.
    if (m_lastOutcome.deals) {
        m_lastOutcome.deals->commit();
        m_lastOutcome.deals.reset();
    }
    showDealState();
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

void RunPresentation::showDealState()
{
    QCheckBox *noRepeat = m_controls.noRepeatBox();
    QString caption = QString::fromLatin1(WindowControls::NoRepeatCaption);
    if (noRepeat->isChecked() && m_lastOutcome.dealt)
        caption += QStringLiteral("\n(%1 of %2 left)").arg(m_lastOutcome.dealLeft).arg(m_lastOutcome.dealTotal);
    noRepeat->setText(caption);
}

void RunPresentation::passDuringRun(const RunProgress &progress, bool startsFile)
{
    showRunProgress(progress);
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
    m_window.setWindowTitle(m_titleBeforeRun);
    if (m_focusBeforeRun)
        m_focusBeforeRun->setFocus(Qt::OtherFocusReason);
}

void RunPresentation::enableButtons(bool enabled)
{
    for (QPushButton *button : m_controls.pushButtons())
        button->setEnabled(enabled);
}
