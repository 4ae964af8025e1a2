#pragma once

#include "draw/keyedreservoir.h"
#include "draw/repeatdraws.h"
#include "samplers/sampler.h"
#include "text/rangelinereader.h"

#include <optional>
#include <string>
#include <vector>

// The line modes' other sampling kinds: headers kept out of the picks, a probability per line, draws with
// replacement. The unit is a file or all files, as in the plain line modes; the lines are read once by the range
// reader over the whole file, which jumps over the lines no draw waits for. K picks are the K smallest random keys
// (random order), a probability keeps lines in input order and hands them over after each file, and repeats are
// K one-line reservoirs. Repeats without a count (line-all) hold every line and draw until the output closes.
class KeyedLineSampler : public Sampler
{
public:
    enum class Unit { EachFile, AllFiles };

    KeyedLineSampler(const SamplerContext &context, Unit unit);

    bool read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress) override;
    void endFile(NumberedProcedure &procedure) override;
    void endRun(NumberedProcedure &procedure) override;

private:
    void startDraws();
    LineTaker &draws();
    // The kept lines to the rows, in random order or, when asked, in input order.
    void handOver();
    // Draws with replacement out of every line held, until the run is stopped or the output closes.
    void repeatWithoutEnd();
    bool endless() const;
    bool handsOverPerFile() const;

    SamplerContext m_context;
    Unit m_unit;
    RangeLineReader m_reader;
    std::optional<KeyedReservoir> m_keyed;
    std::optional<RepeatDraws> m_repeat;
    std::vector<std::string> m_paths; // of the files read, by source
    std::optional<std::string> m_headerDiffers;
};
