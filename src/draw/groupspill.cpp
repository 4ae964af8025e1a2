#include "draw/groupspill.h"

#include "core/failure.h"
#include "draw/keydraws.h"
#include "draw/smallestkeys.h"
#include "platform/temporaryfile.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {
constexpr std::size_t StagedBytes = 64 * 1024;

void put(std::string &out, std::uint64_t value)
{
    char bytes[8];
    std::memcpy(bytes, &value, 8);
    out.append(bytes, 8);
}

void put(std::string &out, std::string_view text)
{
    put(out, std::uint64_t(text.size()));
    out.append(text);
}
} // namespace

// Reads a temporary file from its start through a buffer, record field by record field.
class GroupSpill::Reader
{
public:
    explicit Reader(const TemporaryFile &file) : m_file(file) {}

    bool atEnd() { return m_at == m_size && m_offset == m_file.size(); }
    std::uint64_t number()
    {
        std::uint64_t value = 0;
        bytes(reinterpret_cast<char *>(&value), 8);
        return value;
    }
    std::string text()
    {
        std::string value(std::size_t(number()), '\0');
        bytes(value.data(), value.size());
        return value;
    }

private:
    void bytes(char *to, std::size_t count)
    {
        while (count > 0) {
            if (m_at == m_size) {
                m_buffer.resize(StagedBytes);
                m_size = m_file.readAt(m_buffer.data(), m_buffer.size(), m_offset);
                m_offset += m_size;
                m_at = 0;
                if (m_size == 0)
                    throw Failure(Failure::InvalidCall, "a temporary file of grouped lines ended early");
            }
            const std::size_t step = std::min(count, m_size - m_at);
            std::memcpy(to, m_buffer.data() + m_at, step);
            m_at += step;
            to += step;
            count -= step;
        }
    }

    const TemporaryFile &m_file;
    std::string m_buffer;
    std::size_t m_size = 0;
    std::size_t m_at = 0;
    std::uint64_t m_offset = 0;
};

GroupSpill::GroupSpill() = default;
GroupSpill::~GroupSpill() = default;

void GroupSpill::add(std::uint64_t hash, std::uint64_t ordinal, bool hasKey, std::uint64_t key, std::string_view value,
                     std::string_view text, std::size_t source, std::uint64_t line)
{
    const std::size_t part = std::size_t((hash >> 32) % Parts);
    std::string &out = m_staged[part];
    put(out, ordinal);
    put(out, hasKey ? 1 : 0);
    put(out, key);
    put(out, std::uint64_t(source));
    put(out, line);
    put(out, value);
    put(out, text);
    if (out.size() >= StagedBytes)
        flush(part);
}

void GroupSpill::flush(std::size_t part)
{
    if (m_staged[part].empty())
        return;
    if (!m_files[part])
        m_files[part] = std::make_unique<TemporaryFile>();
    m_files[part]->write(m_staged[part].data(), m_staged[part].size());
    m_staged[part].clear();
}

void GroupSpill::finish(RandomSource &random, std::uint64_t count, const std::function<void(Group &)> &take)
{
    for (std::size_t part = 0; part < Parts; ++part)
        flush(part);
    // Each part's groups drawn, written in ordinal order to a file of its own.
    std::vector<std::unique_ptr<TemporaryFile>> drawn;
    for (std::size_t part = 0; part < Parts; ++part) {
        if (!m_files[part])
            continue;
        struct PartGroup
        {
            std::uint64_t ordinal;
            SmallestKeys<std::uint64_t> keys;
        };
        std::unordered_map<std::string, PartGroup> groups;
        Reader reader(*m_files[part]);
        while (!reader.atEnd()) {
            const std::uint64_t ordinal = reader.number();
            const bool hasKey = reader.number() != 0;
            const std::uint64_t key = reader.number();
            const std::size_t source = std::size_t(reader.number());
            const std::uint64_t line = reader.number();
            std::string value = reader.text();
            const std::string text = reader.text();
            auto found = groups.find(value);
            if (found == groups.end())
                found = groups.emplace(std::move(value), PartGroup{ordinal, SmallestKeys<std::uint64_t>(count)}).first;
            found->second.ordinal = std::min(found->second.ordinal, ordinal);
            found->second.keys.offer(hasKey ? key : KeyDraws::uniform(random), text, source, line);
        }
        m_files[part].reset();
        std::vector<std::pair<std::uint64_t, const std::string *>> order;
        for (const auto &[value, group] : groups)
            order.emplace_back(group.ordinal, &value);
        std::sort(order.begin(), order.end());
        std::string out;
        auto file = std::make_unique<TemporaryFile>();
        for (const auto &[ordinal, value] : order) {
            std::vector<SmallestKeys<std::uint64_t>::Entry> entries = groups.at(*value).keys.take();
            put(out, ordinal);
            put(out, *value);
            put(out, std::uint64_t(entries.size()));
            for (const auto &entry : entries) {
                put(out, entry.key);
                put(out, std::uint64_t(entry.line.source));
                put(out, entry.line.line);
                put(out, entry.line.text);
            }
            if (out.size() >= StagedBytes) {
                file->write(out.data(), out.size());
                out.clear();
            }
        }
        file->write(out.data(), out.size());
        drawn.push_back(std::move(file));
    }
    // The parts merged by ordinal: each part's next group waits in its reader.
    std::vector<std::unique_ptr<Reader>> readers;
    std::vector<Group> next(drawn.size());
    std::vector<bool> more(drawn.size(), false);
    const auto readGroup = [&](std::size_t i) {
        more[i] = !readers[i]->atEnd();
        if (!more[i])
            return;
        Group &group = next[i];
        group.ordinal = readers[i]->number();
        group.value = readers[i]->text();
        group.lines.clear();
        group.keys.clear();
        for (std::uint64_t n = readers[i]->number(); n > 0; --n) {
            group.keys.push_back(readers[i]->number());
            HeldLine line;
            line.source = std::size_t(readers[i]->number());
            line.line = readers[i]->number();
            line.text = readers[i]->text();
            group.lines.push_back(std::move(line));
        }
    };
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        readers.push_back(std::make_unique<Reader>(*drawn[i]));
        readGroup(i);
    }
    for (;;) {
        std::size_t best = drawn.size();
        for (std::size_t i = 0; i < drawn.size(); ++i)
            if (more[i] && (best == drawn.size() || next[i].ordinal < next[best].ordinal))
                best = i;
        if (best == drawn.size())
            break;
        take(next[best]);
        readGroup(best);
    }
}
