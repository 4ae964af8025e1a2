/*
 * Blocks the ending signals on this thread and saves the mask from before, which the destructor
 * puts back.
 */
#include "platform/endingsignalsheld.h"

#include <pthread.h>

EndingSignalsHeld::EndingSignalsHeld()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : Signals)
        sigaddset(&held, signal);
    ::pthread_sigmask(SIG_BLOCK, &held, &m_before);
}

EndingSignalsHeld::~EndingSignalsHeld()
{
    ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
}
