/*
 * Keeps an INI text as its lines and edits single lines, so comments, order and other sections
 * come back unchanged. entriesOf is the one scan that both value and setValue use. Values are
 * written by encodeValue and read by decodeValue, which undoes the quoting and escapes. text joins
 * the lines again with an LF after each.
 */
#include "platform/inidocument.h"

#include "core/failure.h"

#include <cstdint>

namespace {
constexpr std::string_view Blanks = " \t";

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    // For example, " \ta b " gives "a b", and an all-blank text gives an empty view.
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// A line as the parser sees it: a CR before the LF belongs to the line end, not to the value.
std::string_view content(const std::string &line)
{
    std::string_view view(line);
    if (!view.empty() && view.back() == '\r')
        view.remove_suffix(1);
    return view;
}

bool isComment(std::string_view line)
{
    return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// "[name]" gives name.
std::optional<std::string_view> sectionName(std::string_view line)
{
    if (line.size() < 2 || line.front() != '[')
        return std::nullopt;
    const std::size_t close = line.rfind(']');
    // rfind takes the last ']', so "[a]b]" names "a]b" and "[a] x" names "a". close cannot be 0
    // because the first byte is '['.
    if (close == std::string_view::npos || close == 0)
        return std::nullopt;
    return trimmed(line.substr(1, close - 1));
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    // Only called on hex digits. OR 0x20 lowers 'A'-'F' to 'a'-'f'.
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

void appendCodePoint(std::string &out, std::uint32_t code)
{
    // UTF-8 in one to four bytes: 0xE9 gives C3 A9, and anything past 0x10FFFF gives '?'.
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x110000) {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += '?';
    }
}

bool isControl(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F;
}

bool isQuoted(std::string_view text)
{
    return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

// The escapes of a quoted value, as the INI files of Qt's settings write them: \xHH reads every hex digit that
// follows, so a hex digit right after one is escaped as well.
std::string unescape(std::string_view inner)
{
    std::string out;
    out.reserve(inner.size());
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == inner.size()) {
            out += c;
            continue;
        }
        const char next = inner[++i];
        switch (next) {
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'v':
            out += '\v';
            break;
        case '\\':
        case '"':
        case '\'':
        case '?':
            out += next;
            break;
        case 'x': {
            std::uint32_t code = 0;
            std::size_t digits = 0;
            // Every hex digit that follows is read: \x41 gives 'A', while \x4142 is the code point
            // 0x4142 and comes out as three bytes.
            while (i + 1 < inner.size() && isHexDigit(inner[i + 1])) {
                const std::uint32_t digit = std::uint32_t(hexValue(inner[++i]));
                // Past the last code point it stays too large, and comes out as '?'.
                code = code > 0x10FFFF ? code : (code << 4) | digit;
                ++digits;
            }
            // A \x with no digits after it is kept as written.
            if (digits == 0)
                out += "\\x";
            else
                appendCodePoint(out, code);
            break;
        }
        default:
            // Octal likewise reads every octal digit that follows, so \101 gives 'A'.
            if (next >= '0' && next <= '7') {
                std::uint32_t code = std::uint32_t(next - '0');
                while (i + 1 < inner.size() && inner[i + 1] >= '0' && inner[i + 1] <= '7') {
                    const std::uint32_t digit = std::uint32_t(inner[++i] - '0');
                    code = code > 0x10FFFF ? code : (code << 3) | digit;
                }
                appendCodePoint(out, code);
            } else {
                // An unknown escape keeps both its backslash and its character.
                out += '\\';
                out += next;
            }
        }
    }
    return out;
}
} // namespace

IniDocument::IniDocument(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        // A final LF ends the last line without adding an empty one. text() writes it back, so
        // "a\nb\n" comes back unchanged, while "a\nb" gains an LF.
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            m_lines.emplace_back(text.substr(start));
            break;
        }
        m_lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<IniDocument::Entry> IniDocument::entriesOf(std::string_view section, std::size_t &lastLine) const
{
    std::vector<Entry> entries;
    // npos means the section header was never seen. Otherwise this is the last non-blank line of
    // the section, which is where a new key goes. Sections with the same name are scanned
    // together, so it ends up in the last of them.
    lastLine = std::string::npos;
    bool inside = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const std::string_view line = trimmed(content(m_lines[i]));
        if (const std::optional<std::string_view> name = sectionName(line)) {
            inside = *name == section;
            if (inside)
                lastLine = i;
            continue;
        }
        if (!inside || line.empty())
            continue;
        lastLine = i;
        const std::size_t equals = line.find('=');
        // Comments and lines without '=' have already moved lastLine, so a new key lands after
        // them rather than before.
        if (isComment(line) || equals == std::string_view::npos)
            continue;
        // The key is trimmed but the value is kept raw; decodeValue trims it and then looks for
        // quotes.
        entries.push_back({i, trimmed(line.substr(0, equals)), line.substr(equals + 1)});
    }
    return entries;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const
{
    std::size_t lastLine = 0;
    for (const Entry &entry : entriesOf(section, lastLine)) {
        if (entry.key == key)
            return decodeValue(entry.value);
    }
    return std::nullopt;
}

void IniDocument::setValue(const std::string &section, const std::string &key, const std::string &text)
{
    // A key with blanks at either end, an '=', a line break, a comment mark or a leading '[' would
    // not read back as the same key.
    if (trimmed(key) != key || key.empty() || key.find_first_of("=\r\n") != std::string::npos || isComment(key) ||
        key.front() == '[')
        throw Failure(Failure::InvalidCall, "Invalid procedure call or argument: setting key " + key);
    const std::string line = key + "=" + encodeValue(text);

    std::size_t lastLine = 0;
    const std::vector<Entry> entries = entriesOf(section, lastLine);
    std::vector<std::size_t> matching;
    for (const Entry &entry : entries) {
        if (entry.key == key)
            matching.push_back(entry.line);
    }
    if (!matching.empty()) {
        // The first entry takes the new line, and later duplicates are erased from the back so the
        // indexes still to be erased stay valid.
        m_lines[matching.front()] = line;
        for (auto later = matching.rbegin(); later + 1 != matching.rend(); ++later)
            m_lines.erase(m_lines.begin() + std::ptrdiff_t(*later));
        return;
    }
    if (lastLine != std::string::npos) {
        // A missing key is added right after the section's last non-blank line, ahead of any blank
        // lines that follow it.
        m_lines.insert(m_lines.begin() + std::ptrdiff_t(lastLine + 1), line);
        return;
    }
    // A blank line separates a new section from text that does not already end in one.
    if (!m_lines.empty() && !trimmed(content(m_lines.back())).empty())
        m_lines.emplace_back();
    m_lines.push_back("[" + section + "]");
    m_lines.push_back(line);
}

std::string IniDocument::text() const
{
    std::string text;
    for (const std::string &line : m_lines) {
        text += line;
        text += '\n';
    }
    return text;
}

std::string IniDocument::encodeValue(std::string_view text)
{
    // Quotes are needed when the text already looks quoted, has a blank at either end, or holds a
    // control byte. Otherwise it is written bare.
    bool needsQuotes = isQuoted(text) || (!text.empty() && (Blanks.find(text.front()) != std::string_view::npos ||
                                                            Blanks.find(text.back()) != std::string_view::npos));
    for (const char c : text)
        needsQuotes = needsQuotes || isControl(static_cast<unsigned char>(c));
    if (!needsQuotes)
        return std::string(text);

    static const char digits[] = "0123456789abcdef";
    std::string out = "\"";
    bool afterHexEscape = false;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // unescape would read a hex digit right after \x as part of that escape, so the digit is
        // escaped as well. Byte 0x01 then 'a' gives \x1\x61. The flag stays set, so a run of
        // digits is escaped digit by digit.
        if (afterHexEscape && isHexDigit(c)) {
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
            continue;
        }
        afterHexEscape = false;
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (isControl(byte)) {
                out += "\\x";
                // Bytes below 0x10 take a single digit.
                if (byte >= 0x10)
                    out += digits[byte >> 4];
                out += digits[byte & 0xF];
                afterHexEscape = true;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

std::string IniDocument::decodeValue(std::string_view written)
{
    // Blanks around the quotes are trimmed first, so ` "a b" ` gives "a b".
    const std::string_view value = trimmed(written);
    if (isQuoted(value))
        return unescape(value.substr(1, value.size() - 2));
    return std::string(value);
}
