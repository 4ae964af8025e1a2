/*
 * Wires an ExtractionRun to the fakes. Messages go through MessageBoxErrorReport into
 * fakes.messages, rows go through ResultListRowSink into a ResultList, and every progress callback
 * pumps the fake event loop once. A test constructs it with a mode and a seed, adds files, calls
 * start, then reads rows() or reports(). The constructor passes fakes.messages to report and
 * report to run, so those members must stay declared in that order, above run.
 */
#pragma once

#include "run/extractionrun.h"
#include "draw/randomsource.h"
#include "results/resultlistrowsink.h"
#include "fakes/fakeservices.h"
#include "filelist/filelist.h"
#include "platform/messageboxerrorreport.h"
#include "results/resultlist.h"

#include <optional>
#include <string>
#include <vector>

// An extraction run into a results list, with a seeded random source; each of its passes is one of the fake
// event pump's.
class RunHarness
{
public:
    // The same text is given to the run and searched for in reports(), so the two cannot differ.
    static constexpr const char *Location = "in Kestrand2021/08/31.Form1.PushButton7_Click ";

    // A fixed default seed makes every run repeat the same draws.
    explicit RunHarness(ExtractMode mode, std::uint64_t seed = 1)
        : report(fakes.messages), random(RandomSource::seeded(seed)), run(report, Location)
    {
        options.mode = mode;
    }

    RunOutcome start()
    {
        // The callback ignores the progress values; its only job is to pump the fake event loop.
        outcome =
            run.start(files, sink, options, random, [this](const RunProgress &, bool) { fakes.pump.processEvents(); });
        return outcome;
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
        const std::string marker = std::string("\r\n") + Location + "at line ";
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
    // sink holds results by reference, so it is declared after results.
    ResultListRowSink sink{results};
    PickOptions options;
    RandomSource random;
    ExtractionRun run;
    RunOutcome outcome;
};
