/*
 * Keeps one strdup'd path in an atomic pointer so that a signal handler can unlink it without
 * locks. note() swaps in a new copy and frees the old, forget() frees it, and the handler removes
 * the file, then re-raises with the default action.
 */
#include "platform/unfinishedfile.h"

#include "platform/endingsignalsheld.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
// One at a time, as a plain C string.
std::atomic<char *> unfinished{nullptr};

void endOnSignal(int signal)
{
    UnfinishedFile::remove();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}
} // namespace

void UnfinishedFile::note(const std::string &path)
{
    char *copy = ::strdup(path.c_str());
    std::free(unfinished.exchange(copy));
}

void UnfinishedFile::forget()
{
    std::free(unfinished.exchange(nullptr));
}

void UnfinishedFile::remove() noexcept
{
    if (const char *path = unfinished.load())
        ::unlink(path);
}

void UnfinishedFile::removeOnEndingSignals()
{
    for (const int signal : EndingSignalsHeld::Signals)
        ::signal(signal, endOnSignal);
    ::signal(SIGXFSZ, SIG_IGN);
}
