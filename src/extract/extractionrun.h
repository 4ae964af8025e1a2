#pragma once

#include "extract/linereservoir.h"
#include "extract/pickoptions.h"
#include "extract/readprogress.h"
#include "extract/runpacer.h"
#include "platform/services.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ErrorReport;
class FileList;
class InputFile;
class LineCounter;
class ModeSelection;
class NumberedProcedure;
class RandomSource;
class ResultList;
class RowSink;
struct LineIndex;

// The extraction run behind "Start Extracting Line Or Word". Every mode streams its files: memory does not grow
// with their size, and the rows are those the plain readers and the same random draws would give.
class ExtractionRun
{
public:
    ExtractionRun(const Services &services, ErrorReport &report, FileList &files, ResultList &results,
                  ModeSelection &modes, RandomSource &random);
    ExtractionRun(const Services &services, ErrorReport &report, FileList &files, RowSink &rows, ModeSelection &modes,
                  RandomSource &random);
    ~ExtractionRun();

    void start();
    bool extractBusy() const { return m_extractBusy; }
    // Asked during one of the run's passes of the window's events: the run ends at its next step, keeping the
    // rows it added so far.
    void requestStop() { m_pacer.requestStop(); }
    // The run's passes of the window's events and its progress.
    RunPacer &pacer() { return m_pacer; }
    // The command line's choices beyond the window's; the window keeps the defaults.
    void setOptions(const PickOptions &options) { m_options = options; }
    // How many listed files the latest run read in whole.
    int filesRead() const { return m_filesRead; }

    // The pooled word mode hands its rows over in parts of this many, the window's events passing between them.
    static constexpr std::size_t RowsPerHandover = 1024;

    // Descriptors a pooled line run leaves free for everything else when it keeps its files open.
    static constexpr std::uint64_t ReservedDescriptors = 64;

    static constexpr const char *Location = "in Kestrand2021/08/31.Form1.PushButton7_Click ";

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

    const Services &m_services;
    ErrorReport &m_report;
    FileList &m_files;
    std::unique_ptr<RowSink> m_ownRows;
    RowSink &m_rows;
    ModeSelection &m_modes;
    RandomSource &m_random;
    PickOptions m_options;
    bool m_extractBusy = false;
    int m_filesRead = 0;
    RunPacer m_pacer;
};
