#pragma once

#include "extract/linereservoir.h"
#include "extract/pickoptions.h"
#include "extract/readprogress.h"
#include "extract/runoutcome.h"
#include "extract/runpacer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ErrorReport;
class FileList;
class InputFile;
class LineCounter;
class NumberedProcedure;
class RandomSource;
class RowSink;
struct LineIndex;

// The extraction run behind "Start Extracting Line Or Word" and kestrand-pick. Every mode streams its files: memory
// does not grow with their size, and the rows are those the plain readers and the same random draws would give. The
// run knows nothing of a window: its caller hears how far it got through the pass it hands over, may ask it to stop
// during one, and shows what the outcome says.
class ExtractionRun
{
public:
    // location is the place the error report names for the run's failures: the caller's.
    ExtractionRun(ErrorReport &report, std::string location);
    ~ExtractionRun();

    // Runs options.mode over the listed files into rows. A start while a run is going (from one of its passes)
    // changes nothing and gives an empty outcome.
    RunOutcome start(FileList &files, RowSink &rows, const PickOptions &options, RandomSource &random,
                     RunPacer::Pass pass = {});
    bool running() const { return m_running; }
    // Asked during one of the run's passes: the run ends at its next step, keeping the rows it added so far.
    void requestStop() { m_pacer.requestStop(); }
    bool stopRequested() const { return m_pacer.stopRequested(); }
    // The run's passes and its progress.
    RunPacer &pacer() { return m_pacer; }

    // The pooled word mode hands its rows over in parts of this many, a pass due between them.
    static constexpr std::size_t RowsPerHandover = 1024;

    // Descriptors a pooled line run leaves free for everything else when it keeps its files open.
    static constexpr std::uint64_t ReservedDescriptors = 64;

private:
    // The two statements that begin every file: one pass of the window's events, then the busy pointer. False when
    // the window asked the run to stop meanwhile.
    bool beginFile(NumberedProcedure &procedure, int pumpLine);
    // What the readers call after each buffer: a pass of the window's events when one is due.
    ReadProgress reading();
    // The path of row i, or false when the row has gone (reported with line).
    bool lookUpPath(NumberedProcedure &procedure, int line, int i, std::string &path);

    void lineFromEachFile(NumberedProcedure &procedure);
    void lineFromAllFiles(NumberedProcedure &procedure);
    void wordFromEachFile(NumberedProcedure &procedure);
    void wordFromAllFiles(NumberedProcedure &procedure);
    // Line-all with several picks or empty lines skipped: one reservoir over the lines of every file.
    void sampleLinesOfAllFiles(NumberedProcedure &procedure);
    // The picked words of one chunk go to words (and, with sources, their lines to lines); lineFeeds counts the
    // line feeds of the file's chunks before this one.
    void pickWords(std::string_view chunk, std::vector<std::string> &words, std::vector<std::uint64_t> &lines,
                   std::uint64_t &lineFeeds);
    void appendWords(std::vector<std::string> words, const std::vector<std::uint64_t> &lines,
                     const std::vector<std::string> &paths);
    std::shared_ptr<InputFile> openFile(const std::string &path) const;
    // A line a reservoir picked, with its source when the run shows sources; its text is moved out.
    void appendSampledLine(LineReservoir::Line &line);
    // Hands line of the counted file to the rows: its text when the counter still holds it, else where it lies.
    void appendLine(LineCounter &counter, const std::shared_ptr<InputFile> &file, const LineIndex &index,
                    std::uint64_t line);

    ErrorReport &m_report;
    std::string m_location;
    // The run going on; set by start() for its length.
    FileList *m_filesPtr = nullptr;
    RowSink *m_rowsPtr = nullptr;
    RandomSource *m_randomPtr = nullptr;
    PickOptions m_options;
    RunOutcome m_outcome;
    bool m_running = false;
    RunPacer m_pacer;
};
