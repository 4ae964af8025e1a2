#include "saved/gzipindex.h"

#include "core/failure.h"
#include "input/bytescanner.h"
#include "core/littleendian.h"
#include "text/linerule.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr std::size_t InputSize = 256 * 1024;
constexpr std::string_view Header = "kestrand gzip points 1\n";
// The bytes a point takes in format() besides its window.
constexpr std::size_t PointSize = 29;

[[noreturn]] void failDamaged(const std::string &path)
{
    throw Failure(Failure::PathFileAccessError, "Path/File access error: the compressed data is damaged: " + path);
}

[[noreturn]] void failChanged(const std::string &path)
{
    throw Failure(Failure::PathFileAccessError, "Path/File access error: the file changed while it was read: " + path);
}

std::size_t readAt(int descriptor, const std::string &path, unsigned char *buffer, std::size_t size,
                   std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(descriptor, buffer + done, size - done, off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Failure::fromErrno(errno, path);
        if (got == 0)
            break;
        done += std::size_t(got);
    }
    return done;
}

// Whether a gzip member starts at offset: what follows a member's end is text only then.
bool memberStartsAt(int descriptor, const std::string &path, std::uint64_t offset)
{
    unsigned char magic[2];
    return readAt(descriptor, path, magic, 2, offset) == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
}

// A zlib inflater that ends itself; gzip mode reads member headers and trailers, raw mode bare deflate data.
class Inflater
{
public:
    explicit Inflater(bool raw)
    {
        if (inflateInit2(&stream, raw ? -15 : 47) != Z_OK)
            throw Failure(Failure::OutOfMemory, "Out of memory");
    }
    ~Inflater() { inflateEnd(&stream); }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    z_stream stream{};
};

// Compressed bytes of a file from an offset on, handed to an inflater a buffer at a time.
class Feed
{
public:
    Feed(int descriptor, const std::string &path, std::uint64_t offset)
        : m_descriptor(descriptor), m_path(path), m_offset(offset), m_buffer(InputSize)
    {
    }
    // Refills the inflater's input when it is used up; the bytes given, 0 at the file's end.
    std::size_t refill(z_stream &stream)
    {
        if (stream.avail_in != 0)
            return stream.avail_in;
        const std::size_t got = readAt(m_descriptor, m_path, m_buffer.data(), m_buffer.size(), m_offset);
        m_offset += got;
        stream.next_in = m_buffer.data();
        stream.avail_in = unsigned(got);
        return got;
    }
    // The file offset of the next byte the inflater takes.
    std::uint64_t position(const z_stream &stream) const { return m_offset - stream.avail_in; }
    // Goes on from offset, dropping what the buffer holds.
    void moveTo(z_stream &stream, std::uint64_t offset)
    {
        m_offset = offset;
        stream.avail_in = 0;
    }

private:
    int m_descriptor;
    const std::string &m_path;
    std::uint64_t m_offset;
    std::vector<unsigned char> m_buffer;
};

std::string compressed(const unsigned char *bytes, std::size_t size)
{
    uLongf length = compressBound(uLong(size));
    std::string out(length, '\0');
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &length, bytes, uLong(size), 9) != Z_OK)
        throw Failure(Failure::OutOfMemory, "Out of memory");
    out.resize(length);
    return out;
}

// The last WindowSize bytes of text before the current output position, oldest first.
std::string windowBefore(const std::vector<unsigned char> &window, const z_stream &stream, std::uint64_t textSoFar)
{
    const std::size_t at = window.size() - stream.avail_out;
    std::vector<unsigned char> ordered(window.begin() + std::ptrdiff_t(at), window.end());
    ordered.insert(ordered.end(), window.begin(), window.begin() + std::ptrdiff_t(at));
    const std::size_t keep = std::size_t(std::min<std::uint64_t>(textSoFar, window.size()));
    return compressed(ordered.data() + (ordered.size() - keep), keep);
}

bool take(std::string_view &in, std::uint64_t &value, std::size_t bytes)
{
    if (in.size() < bytes)
        return false;
    value = LittleEndian::load(in.data(), bytes);
    in.remove_prefix(bytes);
    return true;
}

// Where the points go: a point is due once enough text or compressed bytes passed since the last one, and is
// admitted while the index stays within its budget of the compressed bytes so far.
class PointPlan
{
public:
    explicit PointPlan(const GzipIndex::Spacing &spacing) : m_spacing(spacing) {}
    bool due(std::uint64_t position, std::uint64_t textOffset) const
    {
        return double(position) >= m_nextTry &&
               (textOffset - m_lastText >= m_spacing.text || position - m_lastPosition >= m_spacing.compressed);
    }
    bool admit(std::uint64_t position, std::uint64_t textOffset, std::size_t windowBytes)
    {
        const double cost = double(windowBytes + PointSize);
        if (double(m_indexSize) + cost > m_spacing.budget * double(position)) {
            // Worth a try again only where the budget has grown enough.
            m_nextTry = (double(m_indexSize) + cost) / m_spacing.budget;
            return false;
        }
        m_indexSize += std::uint64_t(cost);
        m_lastPosition = position;
        m_lastText = textOffset;
        return true;
    }

private:
    GzipIndex::Spacing m_spacing;
    std::uint64_t m_lastPosition = 0;
    std::uint64_t m_lastText = 0;
    std::uint64_t m_indexSize = Header.size() + 100 + PointSize; // the header and the first point
    double m_nextTry = 0;
};

// Passes the line feeds before a line, then keeps the line's bytes up to its line feed.
struct LineCatcher
{
    std::uint64_t toPass = 0;
    std::string text;

    // Takes text as it comes; true once the line is whole.
    bool take(const char *bytes, std::size_t size)
    {
        if (toPass > 0) {
            const std::uint64_t here = ByteScanner::countLineFeeds(bytes, size);
            if (here < toPass) {
                toPass -= here;
                return false;
            }
            const std::size_t at = ByteScanner::findNthLineFeed(bytes, size, toPass) + 1;
            bytes += at;
            size -= at;
            toPass = 0;
        }
        const std::size_t end = ByteScanner::findNthLineFeed(bytes, size, 1);
        text.append(bytes, std::min(end, size));
        return end < size;
    }
};

// Readies a raw inflater to go on from point: the bits of the byte before it, and the text before it.
void startAt(z_stream &stream, const GzipIndex::Point &point, int descriptor, const std::string &path)
{
    std::string dictionary(GzipIndex::WindowSize, '\0');
    uLongf length = uLongf(dictionary.size());
    if (uncompress(reinterpret_cast<Bytef *>(dictionary.data()), &length,
                   reinterpret_cast<const Bytef *>(point.window.data()), uLong(point.window.size())) != Z_OK)
        failChanged(path);
    if (point.bits > 0) {
        unsigned char byte = 0;
        if (readAt(descriptor, path, &byte, 1, point.compressedOffset - 1) != 1)
            failChanged(path);
        inflatePrime(&stream, point.bits, byte >> (8 - point.bits));
    }
    inflateSetDictionary(&stream, reinterpret_cast<const Bytef *>(dictionary.data()), uInt(length));
}

} // namespace

std::uint64_t GzipIndex::entryCount() const
{
    return LineRule::lineCount(m_textSize, m_lineFeeds, m_endsWithLineFeed);
}

std::optional<GzipIndex> GzipIndex::build(int descriptor, const FileIdentity &identity, const std::string &path,
                                          const ReadProgress &progress)
{
    return build(descriptor, identity, path, progress, Spacing());
}

std::optional<GzipIndex> GzipIndex::build(int descriptor, const FileIdentity &identity, const std::string &path,
                                          const ReadProgress &progress, Spacing spacing)
{
    GzipIndex index;
    index.m_identity = identity;
    index.m_points.push_back(Point{});
    Inflater inflater(false);
    z_stream &stream = inflater.stream;
    Feed feed(descriptor, path, 0);
    std::vector<unsigned char> window(WindowSize);
    stream.next_out = window.data();
    stream.avail_out = unsigned(window.size());
    PointPlan plan(spacing);
    unsigned char lastByte = 0;
    for (;;) {
        const std::size_t before = stream.avail_in;
        const std::size_t got = feed.refill(stream);
        if (before == 0 && got > 0 && progress && !progress(got))
            return std::nullopt;
        if (stream.avail_out == 0) {
            stream.next_out = window.data();
            stream.avail_out = unsigned(window.size());
        }
        unsigned char *const from = stream.next_out;
        const int result = inflate(&stream, Z_BLOCK);
        const std::size_t produced = std::size_t(stream.next_out - from);
        if (produced > 0) {
            index.m_lineFeeds += ByteScanner::countLineFeeds(reinterpret_cast<const char *>(from), produced);
            lastByte = from[produced - 1];
            index.m_textSize += produced;
        }
        if (result == Z_STREAM_END) {
            // Another member goes on with the text; anything else after the last one is not text.
            if (!memberStartsAt(descriptor, path, feed.position(stream)))
                break;
            inflateReset(&stream);
            continue;
        }
        // No way on: damaged data, or the data ends inside a member.
        if ((result != Z_OK && result != Z_BUF_ERROR) || (result == Z_BUF_ERROR && got == 0))
            failDamaged(path);
        const bool blockEnded = (stream.data_type & 128) && !(stream.data_type & 64);
        const std::uint64_t position = feed.position(stream);
        if (blockEnded && plan.due(position, index.m_textSize)) {
            Point point{position, stream.data_type & 7, index.m_textSize, index.m_lineFeeds,
                        windowBefore(window, stream, index.m_textSize)};
            if (plan.admit(position, index.m_textSize, point.window.size()))
                index.m_points.push_back(std::move(point));
        }
    }
    index.m_endsWithLineFeed = lastByte == '\n';
    return index;
}

std::string GzipIndex::fetchLine(int descriptor, const std::string &path, std::uint64_t line) const
{
    if (line >= entryCount())
        failChanged(path);
    // The point after which the line feed ending the previous line lies.
    auto after = std::partition_point(m_points.begin(), m_points.end(),
                                      [&](const Point &p) { return p.lineFeedsBefore < line; });
    const Point &point = after == m_points.begin() ? m_points.front() : *std::prev(after);
    const bool fromStart = point.compressedOffset == 0;
    Inflater inflater(!fromStart);
    z_stream &stream = inflater.stream;
    bool raw = !fromStart;
    if (raw)
        startAt(stream, point, descriptor, path);
    Feed feed(descriptor, path, point.compressedOffset);
    std::vector<unsigned char> output(InputSize);
    LineCatcher catcher{line - std::min(line, point.lineFeedsBefore), {}};
    for (;;) {
        const std::size_t got = feed.refill(stream);
        stream.next_out = output.data();
        stream.avail_out = unsigned(output.size());
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (catcher.take(reinterpret_cast<const char *>(output.data()), output.size() - stream.avail_out))
            break;
        if (result == Z_STREAM_END) {
            // A raw member's trailer is left to skip; a gzip member's was read.
            const std::uint64_t next = feed.position(stream) + (raw ? 8 : 0);
            if (!memberStartsAt(descriptor, path, next))
                break;
            feed.moveTo(stream, next);
            inflateReset2(&stream, 47);
            raw = false;
            continue;
        }
        if ((result != Z_OK && result != Z_BUF_ERROR) || (result == Z_BUF_ERROR && got == 0))
            failChanged(path);
    }
    if (catcher.toPass > 0)
        failChanged(path);
    LineRule::trim(catcher.text);
    return std::move(catcher.text);
}

std::string GzipIndex::fetchLine(const std::string &path, std::uint64_t line) const
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw Failure::fromErrno(errno, path);
    try {
        if (!m_identity.stillDescribes(descriptor))
            failChanged(path);
        std::string text = fetchLine(descriptor, path, line);
        ::close(descriptor);
        return text;
    } catch (...) {
        ::close(descriptor);
        throw;
    }
}

std::string GzipIndex::format() const
{
    std::string out(Header);
    out += m_identity.text() + "\n";
    LittleEndian::append(out, m_textSize, 8);
    LittleEndian::append(out, m_lineFeeds, 8);
    LittleEndian::append(out, m_endsWithLineFeed ? 1 : 0, 1);
    LittleEndian::append(out, m_points.size(), 8);
    for (const Point &point : m_points) {
        LittleEndian::append(out, point.compressedOffset, 8);
        LittleEndian::append(out, std::uint64_t(point.bits), 1);
        LittleEndian::append(out, point.textOffset, 8);
        LittleEndian::append(out, point.lineFeedsBefore, 8);
        LittleEndian::append(out, point.window.size(), 4);
        out += point.window;
    }
    return out;
}

std::optional<GzipIndex> GzipIndex::parse(std::string_view bytes)
{
    if (bytes.substr(0, Header.size()) != Header)
        return std::nullopt;
    bytes.remove_prefix(Header.size());
    GzipIndex index;
    const std::size_t identityEnd = bytes.find('\n');
    const std::optional<FileIdentity> identity =
        identityEnd == std::string_view::npos ? std::nullopt : FileIdentity::parse(bytes.substr(0, identityEnd));
    if (!identity)
        return std::nullopt;
    index.m_identity = *identity;
    bytes.remove_prefix(identityEnd + 1);
    std::uint64_t ends = 0, count = 0;
    if (!take(bytes, index.m_textSize, 8) || !take(bytes, index.m_lineFeeds, 8) || !take(bytes, ends, 1) ||
        !take(bytes, count, 8) || ends > 1 || count == 0 || count > bytes.size() / 29)
        return std::nullopt;
    index.m_endsWithLineFeed = ends == 1;
    for (std::uint64_t i = 0; i < count; ++i) {
        Point point;
        std::uint64_t bits = 0, windowSize = 0;
        if (!take(bytes, point.compressedOffset, 8) || !take(bytes, bits, 1) || !take(bytes, point.textOffset, 8) ||
            !take(bytes, point.lineFeedsBefore, 8) || !take(bytes, windowSize, 4) || bits > 7 ||
            windowSize > bytes.size())
            return std::nullopt;
        point.bits = int(bits);
        point.window = std::string(bytes.substr(0, std::size_t(windowSize)));
        bytes.remove_prefix(std::size_t(windowSize));
        // Points rise through the file, the first at its start.
        const bool first = index.m_points.empty();
        if ((first && (point.compressedOffset != 0 || point.lineFeedsBefore != 0)) ||
            (!first && (point.compressedOffset <= index.m_points.back().compressedOffset ||
                        point.lineFeedsBefore < index.m_points.back().lineFeedsBefore ||
                        point.lineFeedsBefore > index.m_lineFeeds)))
            return std::nullopt;
        index.m_points.push_back(std::move(point));
    }
    if (!bytes.empty())
        return std::nullopt;
    return index;
}
