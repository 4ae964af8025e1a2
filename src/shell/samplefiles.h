#pragma once

#include "platform/services.h"

#include <string>

class ErrorReport;
class FileList;

// The example files in the Samples folder beside the program, and their scrambled catalogue.
class SampleFiles
{
public:
    SampleFiles(const Services &services, ErrorReport &report, FileList &files);
    // Start-up calls this when the "Snapshot" setting reads empty. Throws on failure (start-up reports it).
    void buildSampleCatalogue();
    void loadSamples();
    void pushButton11Click();

private:
    const Services &m_services;
    ErrorReport &m_report;
    FileList &m_files;
};
