#include "extract/eachfilelinesampler.h"

#include "core/numberedprocedure.h"
#include "extract/inputfile.h"
#include "extract/pickedrows.h"
#include "extract/pickoptions.h"
#include "extract/randomsource.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

bool EachFileLineSampler::read(const std::shared_ptr<InputFile> &file, const std::string &,
                               const ReadProgress &progress)
{
    // Nothing of an earlier file is reused for this one, whatever happens to it.
    m_file = file;
    m_index.reset();
    m_sampled.reset();
    if (file->sequential() || m_context.options.skipEmpty) {
        LineReservoir reservoir(m_context.random, m_context.options.count, m_context.options.skipEmpty);
        reservoir.feed(*file, progress);
        if (reservoir.stopped())
            return false;
        m_sampled = reservoir.takeInRandomOrder();
        // Drawn in random order all the same, so that the set is the one random order gives.
        if (m_context.options.inOrder)
            LineReservoir::sortInInputOrder(*m_sampled);
        return true;
    }
    m_index = m_counter.count(*file, progress);
    return m_index.has_value();
}

void EachFileLineSampler::endFile(NumberedProcedure &procedure)
{
    const RunSteps &steps = m_context.steps;
    if (m_sampled) {
        procedure.run(steps.add, [&] {
            for (LineReservoir::Line &picked : *m_sampled)
                m_context.rows.addSampledLine(picked);
        });
        return;
    }
    if (m_context.options.count != 1) {
        std::vector<std::uint64_t> numbers;
        if (procedure.run(steps.draw, [&] { numbers = drawLineNumbers(m_index->entryCount()); }))
            procedure.run(steps.add, [&] { addDrawnLines(numbers); });
        return;
    }
    std::int64_t line = 0;
    if (!procedure.run(steps.draw,
                       [&] { line = m_context.random.randomNumberLong(0, std::int64_t(m_index->entryCount() - 1)); }))
        return;
    procedure.run(steps.add, [&] { m_context.rows.addCountedLine(m_counter, m_file, *m_index, std::uint64_t(line)); });
}

std::vector<std::uint64_t> EachFileLineSampler::drawLineNumbers(std::uint64_t lines)
{
    std::vector<std::uint64_t> numbers;
    if (m_context.options.count >= lines) {
        numbers.resize(std::size_t(lines));
        std::iota(numbers.begin(), numbers.end(), std::uint64_t(0));
        return numbers;
    }
    // Floyd's draw: K distinct numbers, every set equally likely, in K draws.
    const std::uint64_t count = m_context.options.count;
    std::unordered_set<std::uint64_t> drawn;
    drawn.reserve(std::size_t(count));
    for (std::uint64_t j = lines - count; j < lines; ++j) {
        const std::uint64_t t = std::uint64_t(m_context.random.randomNumberLong(0, std::int64_t(j)));
        drawn.insert(drawn.count(t) ? j : t);
    }
    numbers.assign(drawn.begin(), drawn.end());
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void EachFileLineSampler::addDrawnLines(const std::vector<std::uint64_t> &numbers)
{
    // Located in the file's order, each block read once; written in a random order unless input order is asked.
    std::vector<std::size_t> order(numbers.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    for (std::size_t i = order.size(); i > 1; --i)
        std::swap(order[i - 1], order[std::size_t(m_context.random.randomNumberLong(0, std::int64_t(i) - 1))]);
    // Shuffled all the same, so that the next file draws as in random order.
    if (m_context.options.inOrder)
        std::iota(order.begin(), order.end(), std::size_t(0));
    if (m_counter.heldLine(*m_index, 0)) {
        for (const std::size_t i : order)
            m_context.rows.addCountedLine(m_counter, m_file, *m_index, numbers[i]);
        return;
    }
    // Short lines are taken from the blocks read to locate them; a long one is copied from the file when written.
    std::vector<std::string> texts;
    const std::vector<LineCounter::Span> spans =
        m_counter.locateLines(*m_file, *m_index, numbers, texts, HeldLineLength);
    for (const std::size_t i : order) {
        if (texts[i].size() == spans[i].length)
            m_context.rows.addLine(std::move(texts[i]), m_index->path, numbers[i] + 1);
        else
            m_context.rows.addLocatedLine(m_file, *m_index, numbers[i] + 1, spans[i].offset, spans[i].length);
    }
}
