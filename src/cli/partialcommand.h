#pragma once

#include "cli/commandresult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Failure;
class FileList;
class InputFile;
class KeyedReservoir;
class OutputSink;
class StderrErrorReport;
struct CommandOptions;
struct PartialSample;

// A line-all run that can be one partition of a distributed sample: it reads all listed files, or with --split I/N
// only the lines that start in the I-th of N byte ranges of the files taken together, and keeps the K lines with
// the smallest random keys (or, with --prob, each line by its probability). It writes them as rows, or with
// --partial as a partial for --merge.
class PartialCommand
{
public:
    PartialCommand(const CommandOptions &options, StderrErrorReport &report);

    // Abandoned when no file could be read; a usage error when a file cannot be split.
    CommandResult run(const FileList &files, OutputSink &output);

private:
    // A window read, for giving its lines their sources.
    struct ReadWindow
    {
        std::uint64_t file = 0;
        std::string path;
        std::uint64_t from = 0;
        std::uint64_t to = 0;
        std::uint64_t size = 0;
        std::uint64_t lines = 0;
    };

    // The sizes of the listed files for cutting the ranges; a usage error when one cannot be cut.
    std::optional<UsageError> measure(const std::vector<std::string> &paths, std::vector<std::uint64_t> &sizes);
    // Reads the windows of this partition into sampler; returns the files read.
    int readWindows(const std::vector<std::string> &paths, const std::vector<std::uint64_t> &sizes,
                    KeyedReservoir &sampler, PartialSample &sample);
    // The kept lines into sample, with their sources, and the windows a merge needs to number them.
    void keepLines(KeyedReservoir &sampler, PartialSample &sample) const;
    // The options and the partition's name, as a merge checks them.
    PartialSample describe(const std::vector<std::uint64_t> &sizes) const;
    // Gives the lines of a window that starts inside its file their numbers, by counting the lines before it: for
    // rows written straight from one range, without a merge that holds the ranges before.
    void numberPendingLines(PartialSample &sample) const;
    void noteHeader(const std::string &path, std::string header, PartialSample &sample);
    void fail(const std::string &description);
    void fail(const Failure &failure);

    const CommandOptions &m_options;
    StderrErrorReport &m_report;
    std::vector<ReadWindow> m_windows;
    int m_failures = 0;
};
