/*
 * Writes a deal's state as line-based text and reads it back. format writes a versioned header,
 * two lines per file, then the deck's round, seed, dealt count, rest bits or '-', the tail with
 * its count, and an end line holding the hash of all before it. parse reads the same lines in that
 * order through Lines, throwing DealStateFile::Unusable at the first line out of place, malformed
 * number or checksum mismatch; the files' summed cards() bound the rest and the tail.
 */
#include "saved/dealstatefile.h"

#include "core/texthash.h"

#include <charconv>

namespace {

constexpr std::string_view Header = "kestrand deal ";
constexpr std::string_view Version = "2";

// Doubles each backslash and writes a line feed as backslash-n, so a path keeps to one line; e.g.
// a path a\b is written a\\b.
std::string escaped(const std::string &path)
{
    std::string text;
    for (const char c : path) {
        if (c == '\\')
            text += "\\\\";
        else if (c == '\n')
            text += "\\n";
        else
            text += c;
    }
    return text;
}

[[noreturn]] void damaged(const std::string &what)
{
    throw DealStateFile::Unusable("damaged (" + what + ")");
}

std::uint64_t numberIn(std::string_view text, int base, const char *what)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be one number in base: empty text, a sign, trailing characters or a
    // value past 64 bits is damage.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        damaged(what);
    return value;
}

// Splits off the text up to the next space (or the end).
std::string_view word(std::string_view &text)
{
    const std::size_t space = text.find(' ');
    const std::string_view first = text.substr(0, space);
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    return first;
}

// Hands out the text's lines one by one; a missing line is damage.
class Lines
{
public:
    explicit Lines(std::string_view text) : m_text(text) {}
    std::string_view next(const char *what)
    {
        // A line counts only if a line feed ends it, so the file's last line needs one too.
        const std::size_t end = m_text.find('\n', m_at);
        if (end == std::string_view::npos)
            damaged(std::string("it ends before ") + what);
        const std::string_view line = m_text.substr(m_at, end - m_at);
        m_at = end + 1;
        return line;
    }
    std::string_view peek() const { return m_text.substr(m_at, m_text.find('\n', m_at) - m_at); }
    // The text consumed so far: just before the end line is read, exactly the bytes the checksum
    // covers.
    std::string_view before() const { return m_text.substr(0, m_at); }
    bool atEnd() const { return m_at == m_text.size(); }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

std::string_view valueOf(std::string_view line, std::string_view key, const char *what)
{
    if (line.substr(0, key.size()) != key)
        damaged(std::string("no ") + what + " where it belongs");
    return line.substr(key.size());
}

std::string unescaped(std::string_view text)
{
    std::string path;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            path += text[i];
            continue;
        }
        // Only backslash-backslash and backslash-n are escapes; a lone trailing backslash or any
        // other escape is damage.
        if (++i == text.size() || (text[i] != '\\' && text[i] != 'n'))
            damaged("path");
        path += text[i] == 'n' ? '\n' : '\\';
    }
    return path;
}

DealStateFile::File fileOf(std::string_view pathLine, std::string_view line)
{
    DealStateFile::File file;
    file.path = unescaped(valueOf(pathLine, "file ", "file"));
    line = valueOf(line, "of ", "identity");
    const std::optional<FileIdentity> identity = FileIdentity::take(line);
    if (!identity)
        damaged("identity");
    file.identity = *identity;
    // The first word after the identity must be empty, so the text goes on with a single space,
    // and the next must be lines.
    if (word(line) != "" || word(line) != "lines")
        damaged("line count");
    file.lines = numberIn(word(line), 10, "line count");
    if (word(line) != "first")
        damaged("first card");
    file.first = numberIn(word(line), 10, "first card");
    if (word(line) != "feed")
        damaged("line feed");
    const std::uint64_t feed = numberIn(word(line), 10, "line feed");
    if (feed > 1)
        damaged("line feed");
    file.endsWithLineFeed = feed == 1;
    if (word(line) != "print")
        damaged("print");
    file.print = numberIn(word(line), 16, "print");
    if (!line.empty())
        damaged("file");
    return file;
}

} // namespace

std::string DealStateFile::format(const State &state)
{
    std::string text = std::string(Header) + std::string(Version) + "\n";
    // Each file takes two lines, its escaped path and then its identity and counts; parse takes
    // them only in strictly rising path order.
    for (const File &file : state.files) {
        text += "file " + escaped(file.path) + "\n";
        text += "of " + file.identity.text() + " lines " + std::to_string(file.lines) + " first " +
                std::to_string(file.first) + " feed " + (file.endsWithLineFeed ? "1" : "0") + " print " +
                TextHash::hexText(file.print) + "\n";
    }
    const DealDeck &deck = state.deck;
    text += "round " + std::to_string(deck.round()) + "\n";
    text += "seed " + TextHash::hexText(deck.seed()) + "\n";
    text += "dealt " + std::to_string(deck.dealt()) + "\n";
    if (!deck.hasRest()) {
        text += "rest -\n";
    } else {
        // parse reads the rest back as 16-digit words, one per 64 cards.
        text.reserve(text.size() + deck.rest().size() * 16 + 64);
        text += "rest ";
        for (const std::uint64_t word : deck.rest())
            text += TextHash::hexText(word);
        text += "\n";
    }
    text += "tail " + std::to_string(deck.tail().size());
    for (const std::uint64_t card : deck.tail())
        text += " " + std::to_string(card);
    text += "\n";
    // The hash covers every byte written before the end line.
    text += "end " + TextHash::hexText(TextHash::of(text)) + "\n";
    return text;
}

DealStateFile::State DealStateFile::parse(std::string_view text)
{
    Lines lines(text);
    const std::string_view header = lines.next("its header");
    if (header.substr(0, Header.size()) != Header)
        damaged("no header");
    // A right header of another version throws its own message rather than damage.
    if (header.substr(Header.size()) != Version)
        throw Unusable("written by another version (" + std::string(header) + ")");
    State state;
    std::uint64_t cards = 0;
    while (lines.peek().substr(0, 5) == "file ") {
        const std::string_view pathLine = lines.next("its files");
        state.files.push_back(fileOf(pathLine, lines.next("its files")));
        // Paths must rise strictly, so a path listed twice is damage too.
        if (state.files.size() > 1 && !(state.files[state.files.size() - 2].path < state.files.back().path))
            damaged("files out of order");
        cards += state.files.back().cards();
        // A total smaller than the part just added has wrapped past 64 bits.
        if (cards < state.files.back().cards())
            damaged("line count");
    }
    const std::uint64_t round = numberIn(valueOf(lines.next("its round"), "round ", "round"), 10, "round");
    const std::uint64_t seed = numberIn(valueOf(lines.next("its seed"), "seed ", "seed"), 16, "seed");
    const std::uint64_t dealt = numberIn(valueOf(lines.next("its place"), "dealt ", "place"), 10, "place");
    const std::string_view restText = valueOf(lines.next("its rest"), "rest ", "rest");
    const bool hasRest = restText != "-";
    std::vector<std::uint64_t> rest;
    if (hasRest) {
        // One 16-digit word per 64 cards, rounded up: 100 cards need (100 + 63) / 64 = 2 words, 32
        // digits.
        if (restText.size() != (cards + 63) / 64 * 16)
            damaged("rest");
        rest.reserve(restText.size() / 16);
        for (std::size_t at = 0; at < restText.size(); at += 16)
            rest.push_back(numberIn(restText.substr(at, 16), 16, "rest"));
        // Bits past the last card must be clear: with 100 cards, 100 % 64 = 36, so the last word's
        // bits from 36 up must be 0.
        if (cards % 64 != 0 && !rest.empty() && (rest.back() >> (cards % 64)) != 0)
            damaged("rest");
    }
    std::string_view tailText = valueOf(lines.next("its tail"), "tail ", "tail");
    const std::uint64_t tailCount = numberIn(word(tailText), 10, "tail");
    // The tail names no more cards than the deck holds nor more numbers than the text has bytes,
    // and each must be below the card total.
    if (tailCount > cards || tailCount > text.size())
        damaged("tail");
    std::vector<std::uint64_t> tail;
    for (std::uint64_t i = 0; i < tailCount; ++i) {
        tail.push_back(numberIn(word(tailText), 10, "tail"));
        if (tail.back() >= cards)
            damaged("tail");
    }
    if (!tailText.empty())
        damaged("tail");
    const std::string_view checked = lines.before();
    const std::string_view end = lines.next("its end");
    // The end line must match the hash of all text before it and be the last line, its line feed
    // included.
    if (valueOf(end, "end ", "end") != TextHash::hexText(TextHash::of(checked)) || !lines.atEnd())
        damaged("checksum");
    state.deck = DealDeck(cards, round, seed, dealt, hasRest, std::move(rest), std::move(tail));
    return state;
}
