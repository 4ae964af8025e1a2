#pragma once

#include <chrono>
#include <cstdint>

// kestrand-pick's progress line on standard error: only when standard error is a terminal, and only once a run
// has lasted a second; at most five updates a second, and the line is wiped when the run ends. The run passes
// between files and during long reads, which is when the line is redrawn.
class TerminalProgress
{
public:
    TerminalProgress(int descriptor, int files);
    ~TerminalProgress();

    // Redraws the line when one is due.
    void show();
    void finish();

private:
    int m_descriptor;
    int m_files;
    bool m_terminal;
    bool m_shown = false;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastDrawn;
};
