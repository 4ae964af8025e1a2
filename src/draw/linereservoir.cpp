#include "draw/linereservoir.h"

#include "input/bytescanner.h"
#include "input/inputfile.h"
#include "draw/randomsource.h"
#include "text/linerule.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {
constexpr std::size_t BufferSize = 256 * 1024;
constexpr std::int64_t FractionSteps = std::int64_t(1) << 53;
} // namespace

LineReservoir::LineReservoir(RandomSource &random, std::uint64_t capacity, bool skipEmpty, std::size_t lineMemory)
    : m_random(random), m_capacity(capacity), m_skipEmpty(skipEmpty), m_lineMemory(lineMemory),
      m_buffer(new char[BufferSize])
{
}

LineReservoir::~LineReservoir() = default;

double LineReservoir::drawFraction()
{
    return double(m_random.randomNumberLong(1, FractionSteps - 1)) / double(FractionSteps);
}

// Li's skipping reservoir: once K lines are held, how many lines pass before the next one goes in follows from
// two draws, and each line that goes in replaces a held one chosen at random.
void LineReservoir::drawNextPick()
{
    m_weight *= std::exp(std::log(drawFraction()) / double(m_capacity));
    const double skip = std::floor(std::log(drawFraction()) / std::log1p(-m_weight));
    const double room = double(std::numeric_limits<std::uint64_t>::max() - m_seen) / 2;
    m_nextPick = m_seen + (skip >= 0 && skip < room ? std::uint64_t(skip) : std::uint64_t(room));
}

// The line being read: where it stands, and its text while it may be picked.
struct LineReservoir::Cursor
{
    const std::string &path;
    SpilledText text;
    std::uint64_t number = 1; // of the line being read
    std::uint64_t length = 0; // bytes of it so far
    char lastByte = 0;        // its last byte so far
    bool collecting = false;  // whether its text is being kept
};

SpilledText LineReservoir::startText() const
{
    return SpilledText(m_memoryHeld < MemoryBudget ? m_lineMemory : std::min(m_lineMemory, SmallLineMemory));
}

// Lines and places are picked by the very same draws: both go through here, so the pick of one is the pick of the
// other draw for draw.
template <typename Pick> std::optional<Pick> LineReservoir::keepPick(std::vector<Pick> &picked, Pick &&pick)
{
    if (picked.size() < m_capacity) {
        picked.push_back(std::move(pick));
        if (picked.size() < m_capacity) {
            m_nextPick = m_seen;
        } else {
            m_weight = 1;
            drawNextPick();
        }
        return std::nullopt;
    }
    const std::int64_t slot = m_random.randomNumberLong(0, std::int64_t(m_capacity) - 1);
    std::optional<Pick> replaced(std::move(picked[std::size_t(slot)]));
    picked[std::size_t(slot)] = std::move(pick);
    drawNextPick();
    return replaced;
}

template <typename Pick> std::vector<Pick> LineReservoir::shuffledStartingOver(std::vector<Pick> &picked)
{
    std::vector<Pick> shuffled = std::move(picked);
    picked.clear();
    for (std::size_t i = shuffled.size(); i > 1; --i) {
        const std::int64_t j = m_random.randomNumberLong(0, std::int64_t(i) - 1);
        std::swap(shuffled[i - 1], shuffled[std::size_t(j)]);
    }
    m_seen = 0;
    m_nextPick = 0;
    return shuffled;
}

void LineReservoir::offer(SpilledText &&text, const std::string &path, std::uint64_t number)
{
    const std::uint64_t index = m_seen++;
    if (index != m_nextPick)
        return;
    m_memoryHeld += text.memoryUsed();
    if (const std::optional<Line> replaced = keepPick(m_picked, Line{std::move(text), path, number, index}))
        m_memoryHeld -= replaced->text.memoryUsed();
}

void LineReservoir::endLine(Cursor &cursor)
{
    const std::uint64_t textLength = LineRule::textLength(cursor.length, cursor.lastByte);
    if (!(m_skipEmpty && textLength == 0)) {
        if (cursor.collecting && textLength < cursor.length)
            cursor.text.dropLastByte();
        offer(std::move(cursor.text), cursor.path, cursor.number);
    }
    cursor.text.clear();
    ++cursor.number;
    cursor.length = 0;
    cursor.lastByte = 0;
}

std::size_t LineReservoir::skipToNextPick(Cursor &cursor, const char *buffer, std::size_t at, std::size_t got)
{
    const std::uint64_t ahead = m_nextPick - m_seen;
    const std::size_t found = ByteScanner::findNthLineFeed(buffer + at, got - at, ahead);
    if (found < got - at) {
        m_seen += ahead;
        cursor.number += ahead;
        return at + found + 1;
    }
    const std::uint64_t passed = ByteScanner::countLineFeeds(buffer + at, got - at);
    m_seen += passed;
    cursor.number += passed;
    const char *lastFeed = passed == 0 ? nullptr : static_cast<const char *>(::memrchr(buffer + at, '\n', got - at));
    cursor.length = lastFeed ? std::size_t(buffer + got - lastFeed - 1) : got - at;
    if (cursor.length > 0)
        cursor.lastByte = buffer[got - 1];
    return got;
}

std::size_t LineReservoir::skipTakingPart(Cursor &cursor, const char *buffer, std::size_t at, std::size_t got)
{
    // Lines are jumped as skipToNextPick() jumps them, the empty ones not counted: one pass finds the line feed of
    // the line that counts next and counts the empty lines on the way.
    const std::uint64_t ahead = m_nextPick - m_seen;
    if (ahead == 0 || at >= got)
        return at;
    const ByteScanner::LineSearch search = ByteScanner::findNthNonEmptyLine(buffer + at, got - at, ahead);
    m_seen += search.lineFeeds - search.emptyLines;
    cursor.number += search.lineFeeds;
    if (search.end < got - at || (search.lineFeeds - search.emptyLines == ahead))
        return at + search.end;
    const char *lastFeed =
        search.lineFeeds == 0 ? nullptr : static_cast<const char *>(::memrchr(buffer + at, '\n', got - at));
    const std::size_t ended = lastFeed ? std::size_t(lastFeed - buffer) + 1 : at;
    cursor.length = got - ended;
    if (cursor.length > 0)
        cursor.lastByte = buffer[got - 1];
    return got;
}

std::size_t LineReservoir::readLine(Cursor &cursor, const char *buffer, std::size_t at, std::size_t got)
{
    const char *feed = static_cast<const char *>(std::memchr(buffer + at, '\n', got - at));
    const std::size_t end = feed ? std::size_t(feed - buffer) : got;
    if (end > at) {
        if (cursor.collecting)
            cursor.text.append(buffer + at, end - at);
        cursor.length += end - at;
        cursor.lastByte = buffer[end - 1];
    }
    if (!feed)
        return got;
    endLine(cursor);
    return end + 1;
}

std::uint64_t LineReservoir::feed(InputFile &file, const ReadProgress &progress)
{
    const std::uint64_t seenBefore = m_seen;
    char *buffer = m_buffer.get();
    Cursor cursor{file.path(), startText()};
    bool anyByte = false;
    for (;;) {
        const std::size_t got = file.read(buffer, BufferSize);
        anyByte = anyByte || got > 0;
        std::size_t at = 0;
        while (at < got) {
            if (cursor.length == 0) {
                cursor.collecting = m_seen == m_nextPick;
                if (cursor.collecting && cursor.text.size() == 0)
                    cursor.text = startText();
                // Far from the next pick and every line counting: jump to it by counting line feeds.
                if (!cursor.collecting) {
                    at = m_skipEmpty ? skipTakingPart(cursor, buffer, at, got) : skipToNextPick(cursor, buffer, at, got);
                    continue;
                }
            }
            at = readLine(cursor, buffer, at, got);
        }
        if (progress && !progress(got)) {
            m_stopped = true;
            return m_seen - seenBefore;
        }
        if (got < BufferSize)
            break;
    }
    // The last line without a line break, or the one empty line of an empty file.
    if (cursor.length > 0 || !anyByte)
        endLine(cursor);
    return m_seen - seenBefore;
}

void LineReservoir::sortInInputOrder(std::vector<Line> &lines)
{
    std::sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.order < b.order; });
}

std::vector<std::uint64_t> LineReservoir::pickPlaces(std::uint64_t lines)
{
    // offer() and takeInRandomOrder() with the lines' places for their texts, every line between picks passed.
    // Room for every pick at once: grown by doubling, the list would be copied with both copies held.
    std::vector<std::uint64_t> picked;
    picked.reserve(std::size_t(std::min(m_capacity, lines)));
    while (m_nextPick < lines) {
        m_seen = m_nextPick + 1;
        keepPick(picked, std::uint64_t(m_nextPick));
    }
    return shuffledStartingOver(picked);
}

void LineReservoir::passCounted(std::uint64_t lines, std::size_t source)
{
    const std::uint64_t first = m_seen;
    while (m_nextPick < first + lines) {
        const std::uint64_t place = m_nextPick;
        m_seen = place + 1;
        Line line;
        line.number = place - first + 1;
        line.order = place;
        line.source = source;
        if (const std::optional<Line> replaced = keepPick(m_picked, std::move(line)))
            m_memoryHeld -= replaced->text.memoryUsed();
    }
    m_seen = first + lines;
}

void LineReservoir::takeAllPlaces(std::uint64_t lines)
{
    // keepPick() draws nothing while the picks fill up, and draws the next pick once they are full.
    if (lines == m_capacity) {
        m_weight = 1;
        m_seen = lines;
        drawNextPick();
    }
    m_seen = 0;
    m_nextPick = 0;
}

std::vector<LineReservoir::Line> LineReservoir::takeInRandomOrder()
{
    m_memoryHeld = 0;
    return shuffledStartingOver(m_picked);
}
