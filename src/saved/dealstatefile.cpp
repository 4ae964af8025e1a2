#include "saved/dealstatefile.h"

#include "core/texthash.h"

#include <charconv>
#include <cstdio>

namespace {

constexpr std::string_view Header = "kestrand deal ";
constexpr std::string_view Version = "1";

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
    throw DealStateFile::Unusable("its state file is damaged (" + what + ")");
}

std::uint64_t numberIn(std::string_view text, int base, const char *what)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        damaged(what);
    return value;
}

// Hands out the text's lines one by one; a missing line is damage.
class Lines
{
public:
    explicit Lines(std::string_view text) : m_text(text) {}
    std::string_view next(const char *what)
    {
        const std::size_t end = m_text.find('\n', m_at);
        if (end == std::string_view::npos)
            damaged(std::string("it ends before ") + what);
        const std::string_view line = m_text.substr(m_at, end - m_at);
        m_checked += line.size() + 1;
        m_at = end + 1;
        return line;
    }
    // The text up to the line last handed out.
    std::string_view before() const { return m_text.substr(0, m_checked); }
    bool atEnd() const { return m_at == m_text.size(); }
    void forgetLast(std::size_t size) { m_checked -= size + 1; }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
    std::size_t m_checked = 0;
};

std::string_view valueOf(std::string_view line, std::string_view key, const char *what)
{
    if (line.substr(0, key.size()) != key)
        damaged(std::string("no ") + what + " where it belongs");
    return line.substr(key.size());
}

} // namespace

std::string DealStateFile::format(const std::vector<std::string> &realPaths, const DealDeck &deck)
{
    std::string text = std::string(Header) + std::string(Version) + "\n";
    for (const std::string &path : realPaths)
        text += "file " + escaped(path) + "\n";
    text += "round " + std::to_string(deck.round()) + "\n";
    text += "dealt " + std::to_string(deck.dealt().size()) + "\n";
    text.reserve(text.size() + deck.dealt().size() * 17 + 22);
    for (const std::uint64_t card : deck.dealt())
        text += TextHash::hexText(card) + "\n";
    text += "end " + TextHash::hexText(TextHash::of(text)) + "\n";
    return text;
}

DealDeck DealStateFile::parse(std::string_view text, const std::vector<std::string> &realPaths)
{
    Lines lines(text);
    const std::string_view header = lines.next("its header");
    if (header.substr(0, Header.size()) != Header)
        damaged("no header");
    if (header.substr(Header.size()) != Version)
        throw Unusable("its state file was written by another version (" + std::string(header) + ")");
    for (const std::string &path : realPaths) {
        if (valueOf(lines.next("its files"), "file ", "file") != escaped(path))
            throw Unusable("its state file belongs to other files");
    }
    const std::uint64_t round = numberIn(valueOf(lines.next("its round"), "round ", "round"), 10, "round");
    const std::uint64_t count = numberIn(valueOf(lines.next("its count"), "dealt ", "count"), 10, "count");
    if (count > text.size() / 17)
        damaged("count");
    std::vector<std::uint64_t> dealt;
    dealt.reserve(std::size_t(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        dealt.push_back(numberIn(lines.next("its cards"), 16, "card"));
        if (dealt.size() > 1 && dealt[dealt.size() - 2] >= dealt.back())
            damaged("cards out of order");
    }
    const std::string_view end = lines.next("its end");
    lines.forgetLast(end.size());
    if (valueOf(end, "end ", "end") != TextHash::hexText(TextHash::of(lines.before())) || !lines.atEnd())
        damaged("checksum");
    return DealDeck(round, std::move(dealt));
}
