/*
 * Builds one ExtractionRun on scripted fakes, a file list, a result list, a mode selection and a
 * seeded random source, then reads back its result rows and the error reports it showed. Members
 * are constructed in declaration order and each uses earlier ones, so fakes come first and run,
 * which takes references to the rest, comes last.
 */
#pragma once

#include "extract/extractionrun.h"
#include "extract/modeselection.h"
#include "extract/randomsource.h"
#include "fakes/fakeservices.h"
#include "filelist/filelist.h"
#include "platform/messageboxerrorreport.h"
#include "results/resultlist.h"

#include <string>
#include <vector>

// An extraction run wired to scripted fakes, with a seeded random source.
class RunHarness
{
public:
    explicit RunHarness(ExtractMode mode, std::uint64_t seed = 1)
        : report(fakes.messages), modes(fakes.settings), random(RandomSource::seeded(seed)),
          run(fakes.services, report, files, results, modes, random)
    {
        // The mode's option number is its ExtractMode value plus one.
        modes.setOption(int(mode) + 1, true);
    }

    void addFiles(const std::vector<std::string> &paths)
    {
        for (const std::string &path : paths)
            files.append(path);
    }

    std::vector<std::string> rows() const { return results.snapshot(); }

    // The reports shown, as their first line (the description) and their statement number.
    struct Report
    {
        std::string description;
        int line;
    };
    std::vector<Report> reports() const
    {
        std::vector<Report> found;
        // The marker is CRLF, then ExtractionRun::Location, then "at line ". The text before it is
        // the description, and the digits after it are read by stoi; messages without the marker
        // are skipped.
        const std::string marker = std::string("\r\n") + ExtractionRun::Location + "at line ";
        for (const auto &shown : fakes.messages.shown) {
            const std::size_t at = shown.text.find(marker);
            if (at == std::string::npos)
                continue;
            found.push_back({shown.text.substr(0, at), std::stoi(shown.text.substr(at + marker.size()))});
        }
        return found;
    }
    std::vector<int> reportLines() const
    {
        std::vector<int> lines;
        for (const Report &r : reports())
            lines.push_back(r.line);
        return lines;
    }

    FakeServices fakes;
    MessageBoxErrorReport report;
    FileList files;
    ResultList results;
    ModeSelection modes;
    RandomSource random;
    ExtractionRun run;
};
