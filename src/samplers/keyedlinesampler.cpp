/*
 * Reads each file once through the range reader into one of two holders, a keyed reservoir or
 * repeat draws, chosen by startDraws from the run's options, and passes the kept lines to the
 * rows. Each line's source is its file's index in m_paths, set just before the read, so handOver
 * can name the file. When the unit is each file, or lines are kept by probability without repeats,
 * the holder is started afresh in every read and emptied in endFile. Otherwise it gathers lines
 * across files and is emptied in endRun, or drawn from without end.
 */
#include "samplers/keyedlinesampler.h"

#include "core/failure.h"
#include "core/numberedprocedure.h"
#include "draw/randomsource.h"
#include "input/inputfile.h"
#include "samplers/pickedrows.h"
#include "samplers/pickoptions.h"
#include "samplers/runpacer.h"

#include <algorithm>
#include <functional>
#include <optional>

KeyedLineSampler::KeyedLineSampler(const SamplerContext &context, Unit unit)
    : m_context(context), m_unit(unit), m_reader(context.options.skipEmpty, context.options.header)
{
    // When the holder is handed over per file, read starts it instead, so here it is made only for
    // the all-files case.
    if (!handsOverPerFile())
        startDraws();
}

bool KeyedLineSampler::endless() const
{
    // Repeats with count All over each file stay finite: endRun returns at once for EachFile, and
    // those draws are handed over in endFile.
    return m_unit == Unit::AllFiles && m_context.options.repeat && m_context.options.count == PickOptions::All;
}

void KeyedLineSampler::startDraws()
{
    const PickOptions &options = m_context.options;
    m_keyed.reset();
    m_repeat.reset();
    // Order matters: the endless case is checked before repeat because it is a repeat too, and
    // keeps every line (probability 1) so repeatWithoutEnd can draw from all of them; a
    // probability is checked before the count, so it overrides K.
    if (endless())
        m_keyed.emplace(KeyedReservoir::withProbability(m_context.random, 1));
    else if (options.repeat)
        m_repeat.emplace(m_context.random, options.count);
    else if (options.probability > 0)
        m_keyed.emplace(KeyedReservoir::withProbability(m_context.random, options.probability));
    else
        m_keyed.emplace(KeyedReservoir::smallestKeys(m_context.random, options.count));
}

LineTaker &KeyedLineSampler::draws()
{
    // m_repeat is set only for finite repeats; every other case, the endless one included, fills
    // m_keyed.
    if (m_repeat)
        return *m_repeat;
    return *m_keyed;
}

namespace {

// Lines kept by probability go to the rows while the file is read, a part at a time, so that memory holds a part,
// not a fraction of the file.
class KeptLinesAsTheyCome : public LineTaker
{
public:
    static constexpr std::size_t Part = 1024;

    KeptLinesAsTheyCome(KeyedReservoir &kept, const std::function<void()> &handOver)
        : m_kept(kept), m_handOver(handOver)
    {
    }
    std::uint64_t linesToPass() const override { return m_kept.linesToPass(); }
    void pass(std::uint64_t lines) override { m_kept.pass(lines); }
    void take(std::string &&text, std::uint64_t place) override
    {
        m_kept.take(std::move(text), place);
        // After every Part kept lines the owner's handOver empties the reservoir; e.g. 2500 kept
        // lines are handed over after the 1024th and 2048th, and the last 452 wait for endFile.
        if (++m_held == Part) {
            m_handOver();
            m_held = 0;
        }
    }

private:
    KeyedReservoir &m_kept;
    // Held by reference, so the function must outlive this taker, as the one made in read does.
    const std::function<void()> &m_handOver;
    std::size_t m_held = 0;
};

} // namespace

bool KeyedLineSampler::read(const std::shared_ptr<InputFile> &file, const std::string &path,
                            const ReadProgress &progress)
{
    // Cleared per file so endFile reports only this file's header difference.
    m_headerDiffers.reset();
    // Lines a failed file left behind take no part: whatever is handed over per file starts afresh.
    if (handsOverPerFile())
        startDraws();
    // Lines are tagged with the index the path takes on the next line, so m_paths[source] names
    // their file.
    if (m_repeat)
        m_repeat->setSource(m_paths.size());
    else
        m_keyed->setSource(m_paths.size());
    m_paths.push_back(path);
    // The same case as handsOverPerFile's second one: only then are lines passed on while the file
    // is still being read.
    const bool asTheyCome = m_context.options.probability > 0 && !m_context.options.repeat;
    const std::function<void()> handOverPart = [this] { handOver(); };
    std::optional<KeptLinesAsTheyCome> streamed;
    if (asTheyCome)
        streamed.emplace(*m_keyed, handOverPart);
    RangeLineReader::Outcome outcome =
        m_reader.read(*file, ByteRange::wholeFile(), streamed ? *streamed : draws(), progress);
    // A stopped read skips the header check; when the unit is per file, whatever it left in the
    // holder is cleared by the next read's startDraws.
    if (outcome.stopped)
        return false;
    if (outcome.header)
        m_headerDiffers = m_context.rows.addHeader(path, std::move(*outcome.header));
    return true;
}

void KeyedLineSampler::endFile(NumberedProcedure &procedure)
{
    // The file's lines still take part; only the difference is reported.
    if (m_headerDiffers)
        procedure.run(m_context.steps.add, [&] { throw Failure(Failure::InvalidCall, *m_headerDiffers); });
    if (handsOverPerFile())
        procedure.run(m_context.steps.add, [&] { handOver(); });
}

bool KeyedLineSampler::handsOverPerFile() const
{
    // Lines kept by probability are in input order already, so they need not wait for the last file.
    return m_unit == Unit::EachFile || (m_context.options.probability > 0 && !m_context.options.repeat);
}

void KeyedLineSampler::endRun(NumberedProcedure &procedure)
{
    if (m_unit == Unit::EachFile)
        return;
    procedure.run(m_context.steps.add, [&] {
        if (endless())
            repeatWithoutEnd();
        else
            handOver();
    });
}

void KeyedLineSampler::handOver()
{
    std::vector<KeyedReservoir::Line> lines = m_repeat ? m_repeat->takeLines() : m_keyed->takeLines();
    if (m_context.options.inOrder)
        std::sort(lines.begin(), lines.end(), [](const KeyedReservoir::Line &a, const KeyedReservoir::Line &b) {
            // By file first, then by line within the file.
            return a.source != b.source ? a.source < b.source : a.place < b.place;
        });
    for (KeyedReservoir::Line &line : lines)
        m_context.rows.addLine(std::move(line.text), m_paths[line.source], line.place + 1);
}

void KeyedLineSampler::repeatWithoutEnd()
{
    const std::vector<KeyedReservoir::Line> lines = m_keyed->takeLines();
    if (lines.empty())
        return;
    // With a single line, last is 0 and every draw gives that line.
    const std::int64_t last = std::int64_t(lines.size()) - 1;
    for (std::uint64_t drawn = 1;; ++drawn) {
        const KeyedReservoir::Line &line = lines[std::size_t(m_context.random.randomNumberLong(0, last))];
        m_context.rows.addLine(line.text, m_paths[line.source], line.place + 1);
        // The pacer is asked only once every 1024 rows.
        if (drawn % 1024 == 0 && !m_context.pacer.keepGoing())
            return;
    }
}
