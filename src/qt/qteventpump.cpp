#include "qt/qteventpump.h"

#include <QCoreApplication>
#include <time.h>

namespace {
// The coarse clock is a plain memory read, where the precise one can cost tens of nanoseconds on a
// virtual machine; a yield per cell of a long save asks for it hundreds of thousands of times, and a
// few milliseconds of resolution is all the skipping needs.
std::int64_t coarseNowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
} // namespace

QtEventPump::QtEventPump(int minimumIntervalMs) : m_minimumIntervalNs(std::int64_t(minimumIntervalMs) * 1'000'000) {}

void QtEventPump::processEvents()
{
    const std::int64_t now = coarseNowNs();
    if (m_lastPassNs != 0 && now - m_lastPassNs < m_minimumIntervalNs)
        return;
    QCoreApplication::processEvents();
    m_lastPassNs = coarseNowNs();
}
