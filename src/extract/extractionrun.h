#pragma once

#include "platform/services.h"

class ErrorReport;
class FileList;
class ModeSelection;
class NumberedProcedure;
class RandomSource;
class ResultList;

// The extraction run behind "Start Extracting Line Or Word". Every mode streams its files: memory does not grow
// with their size, and the rows are those the plain readers and the same random draws would give.
class ExtractionRun
{
public:
    ExtractionRun(const Services &services, ErrorReport &report, FileList &files, ResultList &results,
                  ModeSelection &modes, RandomSource &random);

    void pushButton7Click();
    bool extractBusy() const { return m_extractBusy; }

    static constexpr const char *Location = "in Kestrand2021/08/31.Form1.PushButton7_Click ";

private:
    // The two statements that begin every file: one pass of the window's events, then the busy pointer.
    void beginFile(NumberedProcedure &procedure, int pumpLine);
    // The path of row i, or false when the row has gone (reported with line).
    bool lookUpPath(NumberedProcedure &procedure, int line, int i, std::string &path);

    void lineFromEachFile(NumberedProcedure &procedure);
    void lineFromAllFiles(NumberedProcedure &procedure);
    void wordFromEachFile(NumberedProcedure &procedure);
    void wordFromAllFiles(NumberedProcedure &procedure);

    const Services &m_services;
    ErrorReport &m_report;
    FileList &m_files;
    ResultList &m_results;
    ModeSelection &m_modes;
    RandomSource &m_random;
    bool m_extractBusy = false;
};
