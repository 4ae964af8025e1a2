/*
 * Turns a saved line index into text and back. format writes the header lines, the checkpoint
 * counts as raw 8-byte little-endian numbers, and a closing checksum line over everything before
 * it. parse walks the same fields in the same order with takeLine, recomputes that checksum,
 * rebuilds each checkpoint's offset from its position, and then refuses any index that fits or
 * consistent rejects. Escaping keeps a path on a single line, so a line feed inside a path cannot
 * end the path field early.
 */
#include "saved/lineindexfile.h"

#include "text/linecounter.h"
#include "core/littleendian.h"
#include "core/texthash.h"
#include "core/memoryblock.h"

#include <charconv>
#include <cstdio>

namespace {

// parse refuses every text that does not begin with exactly these bytes, so any change to the
// layout needs a new header.
constexpr std::string_view Header = "kestrand line index 1\n";

// Doubles each backslash and writes a line feed as a backslash followed by n. The path line then
// holds exactly one line feed, its last. For example, a path with a line feed between a and b is
// written as the four characters a, backslash, n, b.
std::string escaped(const std::string &path)
{
    std::string text;
    for (const char c : path)
        text += c == '\\' ? std::string("\\\\") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return text;
}

// Reverses escaped. A backslash takes the next character, with n standing for a line feed and any
// other character for itself. A lone backslash at the very end is kept as it is.
std::string unescaped(const std::string &text)
{
    std::string path;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            ++i;
            path += text[i] == 'n' ? '\n' : text[i];
        } else {
            path += text[i];
        }
    }
    return path;
}

// Checkpoints for every block of the size, their counts rising to the whole count.
bool consistent(const LineIndex &index)
{
    // Rounded up. A size of one BufferSize plus one byte needs two checkpoints, and a size of zero
    // needs none.
    const std::uint64_t blocks = (index.size + LineCounter::BufferSize - 1) / LineCounter::BufferSize;
    if (blocks != index.checkpoints.size())
        return false;
    std::uint64_t before = 0;
    for (const LineIndex::Checkpoint &checkpoint : index.checkpoints) {
        // Counts may repeat, for a block without line feeds, but they may never fall or pass the
        // total.
        if (checkpoint.lineFeedsBefore < before || checkpoint.lineFeedsBefore > index.lineFeeds)
            return false;
        before = checkpoint.lineFeedsBefore;
    }
    // A file cannot hold more line feeds than bytes.
    return index.lineFeeds <= index.size;
}

// Takes one line off the front of text, when there is one that starts with key; the rest of it is the value.
bool takeLine(std::string_view &text, std::string_view key, std::string &value)
{
    // A line without its line feed is not taken, so a text cut short fails here. When the key does
    // not match, text is left as it was.
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos || text.substr(0, key.size()) != key)
        return false;
    value = std::string(text.substr(key.size(), end - key.size()));
    text.remove_prefix(end + 1);
    return true;
}

bool hexIn(const std::string &text, std::uint64_t &value)
{
    // Accepts exactly 16 hexadecimal digits and nothing else; a shorter or longer field fails.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size() && text.size() == 16;
}

} // namespace

bool LineIndexFile::fits(const LineIndex &index)
{
    // The format keeps no offsets, so each checkpoint must start at its block's multiple of
    // BufferSize. For example, checkpoint 2 must lie at 2 × BufferSize.
    for (std::size_t i = 0; i < index.checkpoints.size(); ++i) {
        if (index.checkpoints[i].offset != std::uint64_t(i) * LineCounter::BufferSize)
            return false;
    }
    // The checkpoints must also reach the end: with 3 of them, the size may be at most 3 ×
    // BufferSize.
    return index.size <= std::uint64_t(index.checkpoints.size()) * LineCounter::BufferSize;
}

std::string LineIndexFile::format(const Saved &saved)
{
    std::string text(Header);
    text += "path " + escaped(saved.realPath) + "\n";
    text += "stamp " + saved.identity.text() + "\n";
    text += "head " + TextHash::hexText(saved.head) + "\ntail " + TextHash::hexText(saved.tail) + "\n";
    text += "lines " + std::to_string(saved.index.lineFeeds) + " " + (saved.index.endsWithLineFeed ? "1" : "0") + " " +
            std::to_string(saved.index.checkpoints.size()) + "\n";
    for (const LineIndex::Checkpoint &checkpoint : saved.index.checkpoints) {
        // Raw bytes rather than digits, so any of them may equal a line feed. parse therefore
        // takes them by their count, never by line.
        LittleEndian::append(text, checkpoint.lineFeedsBefore, 8);
    }
    // The right side is evaluated before the append, so the checksum covers the text up to the
    // last number, without the line feed added here.
    text += "\nend " + TextHash::hexText(TextHash::of(text)) + "\n";
    return text;
}

std::optional<LineIndexFile::Saved> LineIndexFile::parse(std::string_view text)
{
    const std::string_view whole = text;
    if (text.substr(0, Header.size()) != Header)
        return std::nullopt;
    text.remove_prefix(Header.size());
    Saved saved;
    std::string path, stamp, head, tail, lines;
    if (!takeLine(text, "path ", path) || !takeLine(text, "stamp ", stamp) || !takeLine(text, "head ", head) ||
        !takeLine(text, "tail ", tail) || !takeLine(text, "lines ", lines))
        return std::nullopt;
    const std::optional<FileIdentity> identity = FileIdentity::parse(stamp);
    unsigned long long lineFeeds = 0, count = 0;
    int ends = 0, used = 0;
    // used must equal the field's length, so the lines field is exactly three numbers with nothing
    // after them. Comparing count with the bytes left keeps a large count from reaching past the
    // text.
    if (!identity || !hexIn(head, saved.head) || !hexIn(tail, saved.tail) ||
        std::sscanf(lines.c_str(), "%llu %d %llu%n", &lineFeeds, &ends, &count, &used) != 3 ||
        std::size_t(used) != lines.size() || count > text.size() / 8)
        return std::nullopt;
    const std::string_view numbers = text.substr(0, std::size_t(count) * 8);
    text.remove_prefix(numbers.size());
    // The checksum covers everything before the line feed that ends the numbers.
    const std::uint64_t checksum = TextHash::of(whole.substr(0, whole.size() - text.size()));
    std::string end;
    // The numbers must be followed by one line feed, then the end line, and then nothing at all.
    if (text.substr(0, 1) != "\n")
        return std::nullopt;
    text.remove_prefix(1);
    if (!takeLine(text, "end ", end) || !text.empty() || end != TextHash::hexText(checksum))
        return std::nullopt;
    saved.realPath = unescaped(path);
    saved.identity = *identity;
    // The size comes from the stamp, which is what the file is later checked against; it has no
    // field of its own.
    saved.index.size = saved.identity.size;
    saved.index.lineFeeds = lineFeeds;
    saved.index.endsWithLineFeed = ends == 1;
    saved.index.checkpoints.reserve(std::size_t(count));
    MemoryBlock::populate(saved.index.checkpoints.data(), std::size_t(count) * sizeof(LineIndex::Checkpoint));
    saved.index.checkpoints.resize(std::size_t(count));
    for (std::size_t i = 0; i < count; ++i) {
        // Offsets are rebuilt from each checkpoint's position. The first line feed of a checkpoint
        // is not saved, so it comes back as NoLineFeed.
        saved.index.checkpoints[i] = {std::uint64_t(i) * LineCounter::BufferSize,
                                      LittleEndian::load(numbers.data() + i * 8, 8), LineIndex::NoLineFeed};
    }
    // fits holds by construction here. consistent still checks the counts against the stamp's
    // size, so a text with a correct checksum but impossible numbers is refused.
    if (!fits(saved.index) || !consistent(saved.index))
        return std::nullopt;
    return saved;
}
