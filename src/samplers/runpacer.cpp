/*
 * Paces a run's passes: begin resets the counters and stop flag, startFile always passes,
 * keepGoing passes once PassInterval went by since the last pass ended, and end notes the final
 * gap.
 */
#include "samplers/runpacer.h"

#include <algorithm>

RunPacer::RunPacer() : m_clock([] { return std::chrono::steady_clock::now(); }) {}

void RunPacer::begin(Pass pass, int files)
{
    m_pass = std::move(pass);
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
    pass(m_clock(), true);
}

bool RunPacer::keepGoing(std::uint64_t bytesRead)
{
    m_progress.bytesRead += bytesRead;
    // After a stop request the bytes are still counted, but no pass is given.
    if (!m_stopRequested) {
        const auto now = m_clock();
        // E.g. a pass ending at 0 ms, then calls at 30 and 55 ms: only the second passes, noting a
        // 55 ms gap.
        if (now - m_lastPass >= PassInterval)
            pass(now, false);
    }
    return !m_stopRequested;
}

void RunPacer::end()
{
    noteGap(m_clock());
    m_pass = nullptr;
}

void RunPacer::pass(std::chrono::steady_clock::time_point now, bool startsFile)
{
    noteGap(now);
    m_progress.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start);
    if (m_pass)
        m_pass(m_progress, startsFile);
    // Measured from the pass's end: however long the window took, the run's own work starts again here.
    m_lastPass = m_clock();
}

void RunPacer::noteGap(std::chrono::steady_clock::time_point now)
{
    m_longestGap = std::max(m_longestGap, std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_lastPass));
}
