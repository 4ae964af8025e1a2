#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the signals that end a program (SIGTERM from a session's end or a kill, SIGINT from Ctrl+C in the starting
// terminal, SIGHUP from a closed terminal) into a request the event loop hears, so the window closes as if the user
// had closed it and the program ends with status 0. The handler only writes the signal's number into a pipe of
// its own, the one thing it may safely do; the notifier on the other end passes it on. A second ending signal
// before the first was heard (the program is stuck in a long step) ends it at once, as without the watch, leaving
// no unfinished save behind.
class EndingSignalWatch : public QObject
{
    Q_OBJECT

public:
    explicit EndingSignalWatch(QObject *parent = nullptr);
    ~EndingSignalWatch() override;

signals:
    void endRequested(int signal);

private:
    void takeSignal();

    QSocketNotifier *m_notifier = nullptr;
};
