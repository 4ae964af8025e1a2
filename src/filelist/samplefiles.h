#pragma once

#include "platform/services.h"

#include <string>

class ErrorReport;
class FileList;

// The example files in the Samples folder beside the program, and their scrambled catalogue.
class SampleFiles
{
public:
    // location is the place the error report names for the command's failures: the caller's.
    SampleFiles(const Services &services, ErrorReport &report, FileList &files, std::string location);
    // Start-up calls this when the "Snapshot" setting reads empty. Throws on failure (start-up reports it).
    void buildSampleCatalogue();
    // Throws on failure (the button reports it).
    void addSampleFiles();
    void loadSamples();

    // Some row of the list holds exactly text (letter case counts).
    static bool fileListContains(const FileList &list, const std::string &text);

    // The catalogue's plain form as the store holds it, and back: each byte is one character of the
    // single-byte code page, while the store keeps text as UTF-8.
    static std::string toStoredText(const std::string &bytes);
    static std::string fromStoredText(const std::string &text);

    static std::string openFolderQuestion();
    static std::string folderNotOpenedMessage(const std::string &folder);

private:
    std::string samplesFolder() const;

    const Services &m_services;
    ErrorReport &m_report;
    std::string m_location;
    FileList &m_files;
};
