/*
 * Paces a run between its own work and the window. begin resets the progress; keepGoing adds the
 * bytes read and, once PassInterval has gone by since the last pass, reports progress to the
 * observer and lets the event pump process events. Once m_stopRequested is set, keepGoing makes no
 * more passes and returns false. The longest gap between passes, up to end, is kept.
 */
#include "extract/runpacer.h"

#include "platform/ieventpump.h"

#include <algorithm>

RunPacer::RunPacer() : m_clock([] { return std::chrono::steady_clock::now(); }) {}

void RunPacer::begin(IEventPump *pump, int files)
{
    m_pump = pump;
    m_progress = RunProgress{};
    m_progress.files = files;
    m_start = m_clock();
    m_lastPass = m_start;
    m_longestGap = std::chrono::nanoseconds(0);
    m_stopRequested = false;
}

void RunPacer::startFile()
{
    ++m_progress.file;
    // Each new file forces a pass, so the file counter shows at once.
    pass(m_clock());
}

bool RunPacer::keepGoing(std::uint64_t bytesRead)
{
    m_progress.bytesRead += bytesRead;
    if (!m_stopRequested) {
        const auto now = m_clock();
        if (now - m_lastPass >= PassInterval)
            pass(now);
    }
    return !m_stopRequested;
}

void RunPacer::end()
{
    noteGap(m_clock());
    m_pump = nullptr;
}

void RunPacer::pass(std::chrono::steady_clock::time_point now)
{
    noteGap(now);
    m_progress.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start);
    if (m_observer)
        m_observer(m_progress);
    if (m_pump)
        m_pump->processEvents();
    // Measured from the pass's end: however long the window took, the run's own work starts again here.
    m_lastPass = m_clock();
}

void RunPacer::noteGap(std::chrono::steady_clock::time_point now)
{
    // Gaps run from the end of the previous pass, so time spent handling the window's events is
    // not counted.
    m_longestGap = std::max(m_longestGap, std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_lastPass));
}
