/*
 * Turns a deck's lines into cards. addFile splits a file on line feeds, dropping one trailing
 * carriage return, and carries a line that straddles two reads into the next buffer. Each line is
 * kept as the hash of its text. take() then combines each hash with the number of equal lines
 * before it, so equal lines become distinct cards.
 */
#include "extract/dealcards.h"

#include "extract/inputfile.h"
#include "extract/texthash.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

void DealCards::add(std::string_view line)
{
    m_texts.push_back(TextHash::of(line));
}

bool DealCards::addFile(InputFile &file, const ReadProgress &progress)
{
    constexpr std::size_t BufferSize = 256 * 1024;
    const std::unique_ptr<char[]> buffer(new char[BufferSize]);
    // The start of a line that goes on into the next buffer.
    std::string carried;
    bool any = false;
    for (;;) {
        const std::size_t got = file.read(buffer.get(), BufferSize);
        if (got == 0)
            break;
        any = true;
        std::string_view rest(buffer.get(), got);
        for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
            std::string_view line = rest.substr(0, end);
            if (!carried.empty()) {
                carried.append(line);
                line = carried;
            }
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            add(line);
            carried.clear();
            rest.remove_prefix(end + 1);
        }
        carried.append(rest);
        // When progress asks to stop, the read ends with false and keeps the lines added so far.
        if (progress && !progress(got))
            return false;
    }
    // A last line without a final line feed is added too, and an empty file gives one empty line.
    if (!any || !carried.empty()) {
        std::string_view line = carried;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        add(line);
    }
    return true;
}

std::vector<std::uint64_t> DealCards::take()
{
    std::vector<std::uint64_t> cards = std::move(m_texts);
    m_texts.clear();
    // Most decks repeat few lines: those are found by one sort, and only they are counted on the way.
    std::vector<std::uint64_t> repeated = cards;
    std::sort(repeated.begin(), repeated.end());
    std::size_t kept = 0;
    // Keeps each repeated hash once, writing in place since kept never passes i: sorted
    // 3,3,3,5,7,7 leaves 3,7.
    for (std::size_t i = 1; i < repeated.size(); ++i) {
        if (repeated[i] == repeated[i - 1] && (kept == 0 || repeated[kept - 1] != repeated[i]))
            repeated[kept++] = repeated[i];
    }
    repeated.resize(kept);
    std::unordered_map<std::uint64_t, std::uint32_t> seen;
    for (std::uint64_t &card : cards) {
        std::uint32_t occurrence = 0;
        if (std::binary_search(repeated.begin(), repeated.end(), card))
            occurrence = seen[card]++;
        card = TextHash::combine(card, occurrence);
    }
    return cards;
}
