#include "app/endingsignalwatch.h"

#include "platform/endingsignalsheld.h"
#include "platform/replacingtextfile.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The pipe's two ends: the handler writes, the notifier reads. One watch per process.
int signalPipe[2] = {-1, -1};
std::atomic<bool> requestPending{false};

void requestEnd(int signal)
{
    if (requestPending.exchange(true)) {
        // Not heard yet: the event loop does not run. End as the default handler would.
        ReplacingTextFile::removeUnfinishedFile();
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
    errno = saved;
}
} // namespace

EndingSignalWatch::EndingSignalWatch(QObject *parent) : QObject(parent)
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep ending the program at once
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { takeSignal(); });
    struct sigaction action = {};
    action.sa_handler = requestEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : EndingSignalsHeld::Signals)
        ::sigaction(signal, &action, nullptr);
}

EndingSignalWatch::~EndingSignalWatch()
{
    if (!m_notifier)
        return;
    ReplacingTextFile::removeUnfinishedFileOnEndingSignals();
    delete m_notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void EndingSignalWatch::takeSignal()
{
    unsigned char number = 0;
    while (::read(signalPipe[0], &number, 1) == 1) {
        requestPending = false;
        emit endRequested(int(number));
    }
}
