#include "app/runstatusline.h"

#include "app/windowcontrols.h"
#include "samplers/runpacer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

RunStatusLine::RunStatusLine(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("RunStatusLine"));
    // The left half under the results; the sources box stands in the right half.
    setGeometry(WindowControls::pixels(120), WindowControls::pixels(7155), WindowControls::pixels(3840),
                WindowControls::pixels(360));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(WindowControls::pixels(90));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("RunStatus"));
    m_text->setAccessibleName(tr("Run status"));
    m_text->setFont(WindowControls::windowFont(8));
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("RunProgress"));
    m_progress->setAccessibleName(tr("Run progress"));
    m_progress->setTextVisible(false);
    m_stop = new QPushButton(tr("Stop"), this);
    m_stop->setObjectName(QStringLiteral("StopButton"));
    m_stop->setAccessibleName(tr("Stop the run"));
    m_stop->setToolTip(tr("Stops the run; the rows found so far stay (Esc)."));
    m_stop->setFont(WindowControls::windowFont(8));
    layout->addWidget(m_text, 1);
    layout->addWidget(m_progress, 1);
    layout->addWidget(m_stop);
    m_progress->hide();
    m_stop->hide();
}

void RunStatusLine::showRunning()
{
    m_running = true;
    m_text->setText(tr("Reading..."));
    m_text->setToolTip(QString());
    // Busy until the run says how many files it takes.
    m_progress->setRange(0, 0);
    m_progress->show();
    m_stop->setEnabled(true);
    m_stop->show();
}

void RunStatusLine::showProgress(const RunProgress &progress)
{
    // A run of one file or a stream has no measure of how far it got: the bar stays busy.
    if (progress.files <= 1) {
        m_progress->setRange(0, 0);
        return;
    }
    m_progress->setRange(0, progress.files);
    m_progress->setValue(progress.file > 0 ? progress.file - 1 : 0);
    m_text->setText(tr("File %1 of %2").arg(progress.file).arg(progress.files));
}

void RunStatusLine::endRun()
{
    m_progress->hide();
    m_stop->hide();
    if (m_running)
        m_text->clear();
    m_running = false;
}

void RunStatusLine::showText(const QString &text)
{
    m_running = false;
    m_progress->hide();
    m_stop->hide();
    m_text->setText(text);
    // The half line may be too narrow for the whole of it.
    m_text->setToolTip(text);
}

QString RunStatusLine::text() const
{
    return m_text->text();
}
