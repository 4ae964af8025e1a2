#include "draw/groupspill.h"

#include "core/failure.h"
#include "platform/temporaryfile.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t StagedBytes = 1024 * 1024;
constexpr std::size_t ReadBytes = 256 * 1024;
// Runs merged at once: the read buffers of a merge stay few.
constexpr std::size_t MostRuns = 16;
// A line in a run: order, line, group, size, source, then the text.
constexpr std::size_t HeaderBytes = 8 + 8 + 4 + 4 + 4;

// Lines written to a temporary file through a buffer.
class RunWriter
{
public:
    // staged: the buffer the lines gather in before each write, empty.
    explicit RunWriter(std::string &staged) : m_file(std::make_unique<TemporaryFile>()), m_staged(staged) {}

    void put(const GroupSpill::Line &line)
    {
        char header[HeaderBytes];
        const std::uint32_t group = line.group;
        const auto size = std::uint32_t(line.text.size());
        const auto source = std::uint32_t(line.source);
        std::memcpy(header, &line.order, 8);
        std::memcpy(header + 8, &line.line, 8);
        std::memcpy(header + 16, &group, 4);
        std::memcpy(header + 20, &size, 4);
        std::memcpy(header + 24, &source, 4);
        m_staged.append(header, HeaderBytes);
        m_staged.append(line.text);
        if (m_staged.size() >= StagedBytes)
            flush();
    }
    std::unique_ptr<TemporaryFile> finish()
    {
        flush();
        return std::move(m_file);
    }

private:
    void flush()
    {
        m_file->write(m_staged.data(), m_staged.size());
        m_staged.clear();
    }

    std::unique_ptr<TemporaryFile> m_file;
    std::string &m_staged;
};
} // namespace

// A run read back from its start, one line ahead.
class GroupSpill::Run
{
public:
    explicit Run(std::unique_ptr<TemporaryFile> file) : m_file(std::move(file)) { advance(); }

    bool atEnd() const { return m_atEnd; }
    const Line &current() const { return m_line; }
    void advance()
    {
        if (m_offset == m_file->size() && m_at == m_size) {
            m_atEnd = true;
            return;
        }
        char header[HeaderBytes];
        bytes(header, HeaderBytes);
        std::uint32_t size = 0;
        std::uint32_t source = 0;
        std::memcpy(&m_line.order, header, 8);
        std::memcpy(&m_line.line, header + 8, 8);
        std::memcpy(&m_line.group, header + 16, 4);
        std::memcpy(&size, header + 20, 4);
        std::memcpy(&source, header + 24, 4);
        m_line.source = source;
        if (m_size - m_at >= size) {
            m_line.text = std::string_view(m_buffer.get() + m_at, size);
            m_at += size;
        } else {
            m_text.resize(size);
            bytes(m_text.data(), size);
            m_line.text = m_text;
        }
    }

private:
    void bytes(char *to, std::size_t count)
    {
        while (count > 0) {
            if (m_at == m_size) {
                m_size = m_file->readAt(m_buffer.get(), ReadBytes, m_offset);
                m_offset += m_size;
                m_at = 0;
                if (m_size == 0)
                    throw Failure(Failure::InvalidCall, "a temporary file of grouped lines ended early");
            }
            const std::size_t step = std::min(count, m_size - m_at);
            std::memcpy(to, m_buffer.get() + m_at, step);
            m_at += step;
            to += step;
            count -= step;
        }
    }

    std::unique_ptr<TemporaryFile> m_file;
    std::unique_ptr<char[]> m_buffer{new char[ReadBytes]};
    std::size_t m_size = 0;
    std::size_t m_at = 0;
    std::uint64_t m_offset = 0;
    std::string m_text; // a line that straddles two reads
    Line m_line{};
    bool m_atEnd = false;
};

GroupSpill::GroupSpill() = default;
GroupSpill::~GroupSpill() = default;
GroupSpill::GroupSpill(GroupSpill &&) noexcept = default;
GroupSpill &GroupSpill::operator=(GroupSpill &&) noexcept = default;

void GroupSpill::reserve(std::size_t bytes)
{
    m_records.reserve(bytes / sizeof(Record) + 1);
    m_text.reserve(bytes);
}

void GroupSpill::add(std::uint32_t group, std::uint64_t order, std::string_view text, std::size_t source,
                     std::uint64_t line)
{
    m_records.push_back({order, line, m_text.size(), group, std::uint32_t(text.size()), std::uint32_t(source)});
    m_text.append(text);
    m_groups = std::max(m_groups, group + 1);
}

void GroupSpill::tidy(const Held &held, std::size_t spillAbove)
{
    std::size_t kept = 0;
    std::size_t textKept = 0;
    for (const Record &record : m_records) {
        if (!held(record.group, record.order))
            continue;
        Record &to = m_records[kept++];
        if (record.textAt != textKept)
            std::memmove(m_text.data() + textKept, m_text.data() + record.textAt, record.size);
        to = record;
        to.textAt = textKept;
        textKept += record.size;
    }
    m_records.resize(kept);
    m_text.resize(textKept);
    if (bytes() <= spillAbove)
        return;
    writeRun();
    // As many runs of one size as are merged at once become one run of the next size, as an external sort
    // merges, so each line is written again only a few times however many runs there are.
    for (;;) {
        const std::size_t count = m_runs.size();
        if (count < MostRuns || m_runs[count - MostRuns].level != m_runs.back().level)
            return;
        // The merge takes its runs out of the list, so the next size is read first.
        const auto level = m_runs.back().level + 1;
        RunWriter writer(m_staged);
        merge(
            held, [&](const Line &line) { writer.put(line); }, count - MostRuns, false);
        m_runs.push_back({writer.finish(), level});
    }
}

const std::vector<std::uint32_t> &GroupSpill::sorted()
{
    std::vector<std::uint32_t> &order = m_order;
    order.resize(m_records.size());
    const auto before = [this](std::uint32_t a, std::uint32_t b) {
        const Record &x = m_records[a];
        const Record &y = m_records[b];
        return x.group != y.group ? x.group < y.group : x.order < y.order;
    };
    if (m_records.size() < std::size_t(m_groups) / 4) {
        // Far fewer lines than groups: a counting sort would mostly count empty groups.
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = std::uint32_t(i);
        std::sort(order.begin(), order.end(), before);
        return order;
    }
    // By group with a counting sort (the groups are numbered densely), then each group's few lines by order. The
    // starts are moved on as the records are placed, so that each ends where the next group begins.
    std::vector<std::uint32_t> &start = m_starts;
    start.assign(std::size_t(m_groups) + 1, 0);
    for (const Record &record : m_records)
        ++start[record.group + 1];
    for (std::size_t g = 1; g < start.size(); ++g)
        start[g] += start[g - 1];
    for (std::size_t i = 0; i < m_records.size(); ++i)
        order[start[m_records[i].group]++] = std::uint32_t(i);
    std::uint32_t begin = 0;
    for (std::size_t g = 0; g + 1 < start.size(); ++g) {
        if (start[g] - begin > 1)
            std::sort(order.begin() + begin, order.begin() + start[g], before);
        begin = start[g];
    }
    return order;
}

void GroupSpill::writeRun()
{
    RunWriter writer(m_staged);
    for (const std::uint32_t i : sorted()) {
        const Record &record = m_records[i];
        writer.put({record.group, record.order, std::string_view(m_text.data() + record.textAt, record.size),
                    record.source, record.line});
    }
    m_runs.push_back({writer.finish(), 0});
    m_records.clear();
    m_text.clear();
}

void GroupSpill::merge(const Held &held, const std::function<void(const Line &)> &each, std::size_t from,
                       bool withBuffer)
{
    static const std::vector<std::uint32_t> none;
    const std::vector<std::uint32_t> &order = withBuffer ? sorted() : none;
    std::vector<std::unique_ptr<Run>> runs;
    for (std::size_t i = from; i < m_runs.size(); ++i)
        runs.push_back(std::make_unique<Run>(std::move(m_runs[i].file)));
    m_runs.resize(from);
    // The buffer is the last source; a min-heap of the sources by their next line.
    std::size_t at = 0;
    Line buffered{};
    const auto memoryLine = [&]() -> const Line & {
        const Record &record = m_records[order[at]];
        buffered = {record.group, record.order, std::string_view(m_text.data() + record.textAt, record.size),
                    record.source, record.line};
        return buffered;
    };
    const std::size_t memory = runs.size();
    const auto next = [&](std::size_t source) -> const Line & {
        return source == memory ? memoryLine() : runs[source]->current();
    };
    std::vector<std::pair<std::pair<std::uint32_t, std::uint64_t>, std::size_t>> heap;
    const auto push = [&](std::size_t source) {
        if (source == memory ? at == order.size() : runs[source]->atEnd())
            return;
        const Line &line = next(source);
        heap.push_back({{line.group, line.order}, source});
        std::push_heap(heap.begin(), heap.end(), std::greater<>());
    };
    for (std::size_t source = 0; source <= memory; ++source)
        push(source);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        const std::size_t source = heap.back().second;
        heap.pop_back();
        const Line &line = next(source);
        if (held(line.group, line.order))
            each(line);
        if (source == memory)
            ++at;
        else
            runs[source]->advance();
        push(source);
    }
    if (withBuffer) {
        m_records.clear();
        m_text.clear();
    }
}

void GroupSpill::drain(const Held &held, const std::function<void(const Line &)> &each)
{
    merge(held, each, 0, true);
    m_records.shrink_to_fit();
    m_text.shrink_to_fit();
    m_groups = 0;
    m_order = {};
    m_starts = {};
    m_staged = {};
}
