#pragma once

#include <signal.h>

// Holds the signals that end a run (SIGINT, SIGTERM, SIGHUP) for as long as it lives, on the calling thread: a
// step under way is never cut short by them, and a signal that came meanwhile takes effect once it is over.
class EndingSignalsHeld
{
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld &) = delete;
    EndingSignalsHeld &operator=(const EndingSignalsHeld &) = delete;

    // The signals held, for those who handle them.
    static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

private:
    sigset_t m_before{};
};
