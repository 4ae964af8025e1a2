#pragma once

#include "cli/partialrequest.h"
#include "samplers/extractmode.h"
#include "samplers/pickoptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ErrorReport;
class FileList;
class OutputSink;

// The headless front end: parses the command line, builds the file list from files, folders and dropped paths
// in command-line order, runs the same extraction as the window and writes the rows.
class PickCommand
{
public:
    // Exit status: 0 nothing failed, 1 something was reported, 2 a usage error or no files.
    int run(int argc, char **argv);

    static std::string usage();

private:
    enum class Format { Plain, Aligned, Comma, Csv };

    // One file-list intake, kept in command-line order.
    struct Intake
    {
        enum Kind { File, Folder, Dropped } kind;
        std::string path;
        std::string extension; // the --ext in force, for folders
    };

    // Empty when the arguments are valid, else the usage error.
    std::string parse(int argc, char **argv);
    // What the options ask for together: empty when it makes sense, else why not.
    std::string checkCombinations();
    // The usage error for one option's value, or empty.
    std::string takeOption(int code, const std::string &value, std::string &extension);
    // An option without a value (--help, -z, --list, ...); false when code is none of them.
    bool takeSwitch(int code);
    // --mode or --format, one of the names each knows.
    std::string takeNamedValue(int code, const std::string &value);
    // --seed or --count.
    std::string takeNumber(int code, const std::string &value);
    // --prob P, kept as typed in its shortest form for the partials.
    std::string takeProbability(const std::string &value);
    // The usage error of a combination of the sampling kinds, or empty.
    std::string checkKinds() const;
    // The files, folders and dropped paths into files, in command-line order.
    void takeIntakes(ErrorReport &report, FileList &files) const;
    // --list: the file list to the output. Returns 1 when the output failed, else 0.
    int listFiles(FileList &files, OutputSink &output) const;
    // The run's rows to the output. Returns the exit status when it is not the error report's to decide.
    int pickRows(FileList &files, OutputSink &output, ErrorReport &report) const;
    PickOptions pickOptions() const;
    // --deal-status or --deal-reset instead of picking (cli/dealcommand.h).
    int tellDeals(FileList &files, OutputSink &output, ErrorReport &report) const;

    ExtractMode m_mode = ExtractMode::LineFromEachFile;
    std::optional<std::uint64_t> m_seed;
    Format m_format = Format::Plain;
    std::string m_output;
    std::uint64_t m_count = 1;
    bool m_skipEmpty = false;
    bool m_withSource = false;
    bool m_zeroTerminated = false;
    bool m_list = false;
    bool m_help = false;
    bool m_version = false;
    bool m_deal = false;
    bool m_dealStatus = false;
    bool m_dealReset = false;
    bool m_noIndex = false;
    std::vector<Intake> m_intakes;
    // The sampling kinds: -r, --prob, --in-order, --header.
    bool m_repeat = false;
    bool m_inOrder = false;
    bool m_header = false;
    double m_probability = 0;
    std::string m_probabilityText;
    // --split, --partial, --merge and their options: a run of its own (cli/partialcommand.h).
    PartialRequest m_partial;
};
