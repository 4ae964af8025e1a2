#pragma once

#include "platform/services.h"

class ErrorReport;
class FileList;
class ModeSelection;
class RandomSource;
class ResultList;

// The extraction run behind "Start Extracting Line Or Word".
class ExtractionRun
{
public:
    ExtractionRun(const Services &services, ErrorReport &report, FileList &files, ResultList &results,
                  ModeSelection &modes, RandomSource &random);

    void pushButton7Click();
    bool extractBusy() const { return m_extractBusy; }

private:
    const Services &m_services;
    ErrorReport &m_report;
    FileList &m_files;
    ResultList &m_results;
    ModeSelection &m_modes;
    RandomSource &m_random;
    bool m_extractBusy = false;
};
