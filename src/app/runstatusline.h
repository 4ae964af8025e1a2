#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
struct RunProgress;

// The line under the results: during a run a progress bar and a Stop button, afterwards what the run came to
// ("3 rows from 2 files in 0.1 s", "Stopped: 12 rows kept") or why there is nothing to show.
class RunStatusLine : public QWidget
{
    Q_OBJECT

public:
    explicit RunStatusLine(QWidget *window);

    void showRunning();
    void showProgress(const RunProgress &progress);
    void showText(const QString &text);
    // The run is over however it ended: the bar and the button go; a run that ended without its summary (a failure
    // broke it off, and was reported) leaves no "Reading..." behind.
    void endRun();

    QString text() const;
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *stopButton() const { return m_stop; }

private:
    QLabel *m_text = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_stop = nullptr;
    bool m_running = false;
};
