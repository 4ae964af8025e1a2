#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// How far a run has got, as the window shows it while the run lasts.
struct RunProgress
{
    // The listed file being read (1-based; 0 before the first), of the files the run takes.
    int file = 0;
    int files = 0;
    std::uint64_t bytesRead = 0;
    std::chrono::milliseconds elapsed{0};
};

// Keeps a long run live on the one thread. Between files the run gives its caller one pass (the window lets its
// events through, the command line redraws its progress line); within a large file, and while many rows are handed
// over, it gives one only once PassInterval of work went by since the last pass, so a run of small files sees no
// more passes than before. During a pass the caller may ask the run to stop.
class RunPacer
{
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // One pass: how far the run got, and whether the pass is the one at the start of a file.
    using Pass = std::function<void(const RunProgress &progress, bool startsFile)>;

    static constexpr std::chrono::milliseconds PassInterval{50};

    RunPacer();

    // The steady clock unless a test sets another.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // A new run over files listed files; pass may be empty (nothing to pass to).
    void begin(Pass pass, int files);
    // The pass at the start of each file.
    void startFile();
    // Counts work done; passes when one is due. False once a stop was asked for: the caller stops there.
    bool keepGoing(std::uint64_t bytesRead = 0);
    // The run has ended: no more passes.
    void end();

    void requestStop() { m_stopRequested = true; }
    bool stopRequested() const { return m_stopRequested; }
    const RunProgress &progress() const { return m_progress; }
    // The longest stretch of work without a pass in the latest run, its end included.
    std::chrono::nanoseconds longestGap() const { return m_longestGap; }

private:
    void pass(std::chrono::steady_clock::time_point now, bool startsFile);
    void noteGap(std::chrono::steady_clock::time_point now);

    Clock m_clock;
    Pass m_pass;
    RunProgress m_progress;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastPass;
    std::chrono::nanoseconds m_longestGap{0};
    bool m_stopRequested = false;
};
