// A deck's state file, as the deal store reads it for the listed files. The selector's first bit seals the text
// (its end line made right, as a hand edit that knew the checksum would), the second takes the listed files from
// the file lines of the text itself, so that the parse gets past them. A deck that is read has its cards in
// order, is written and read back the same, and deals as a deck must.
#include "draw/dealdeck.h"
#include "draw/randomsource.h"
#include "core/texthash.h"
#include "fuzzinput.h"
#include "fuzztarget.h"
#include "saved/dealstatefile.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

std::string sealed(std::string_view text)
{
    const std::size_t end = text.rfind("end ");
    const std::string_view body = text.substr(0, end == std::string_view::npos ? text.size() : end);
    return std::string(body) + "end " + TextHash::hexText(TextHash::of(body)) + "\n";
}

// The paths the text's file lines name, unescaped as the writer escaped them.
std::vector<std::string> pathsIn(std::string_view text)
{
    std::vector<std::string> paths;
    while (!text.empty()) {
        const std::size_t feed = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, feed);
        text.remove_prefix(std::min(feed + 1, text.size()));
        if (line.substr(0, 5) != "file ")
            continue;
        std::string path;
        for (std::size_t i = 5; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                ++i;
                path += line[i] == 'n' ? '\n' : line[i];
            } else {
                path += line[i];
            }
        }
        paths.push_back(path);
    }
    return paths;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FuzzInput input(data, size);
    const std::string text = input.selector() & 1 ? sealed(input.rest()) : std::string(input.rest());
    const std::vector<std::string> paths =
        input.selector() & 2 ? pathsIn(text) : std::vector<std::string>{"/home/user/questions.txt"};
    DealDeck deck;
    try {
        deck = DealStateFile::parse(text, paths);
    } catch (const DealStateFile::Unusable &) {
        return 0;
    }
    const std::vector<std::uint64_t> &dealt = deck.dealt();
    fuzzPromise(std::adjacent_find(dealt.begin(), dealt.end(), std::greater_equal<>()) == dealt.end(),
                "a deck's dealt cards are in order, each once");
    fuzzPromise(deck.round() >= 1, "a deck's round counts from 1");

    DealDeck again;
    try {
        again = DealStateFile::parse(DealStateFile::format(paths, deck), paths);
    } catch (const DealStateFile::Unusable &) {
        fuzzPromise(false, "a written deck is read back");
    }
    fuzzPromise(again.round() == deck.round() && again.dealt() == deck.dealt(), "a deck read back is the same");

    // The deck of today's file: some of the dealt cards (lines still there) and new ones (lines added).
    std::vector<std::uint64_t> cards;
    for (std::size_t i = 0; i < dealt.size() && cards.size() < 16; i += 2)
        cards.push_back(dealt[i]);
    for (std::uint64_t i = 0; i < 8; ++i)
        cards.push_back(TextHash::combine(i, size));
    std::sort(cards.begin(), cards.end());
    cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
    const DealDeck::Status before = deck.status(cards);
    fuzzPromise(before.left <= before.total && before.total == cards.size(), "a deck's status counts its cards");
    RandomSource random = RandomSource::seeded(size);
    const std::size_t count = std::size_t(before.left == 0 ? 1 : before.left);
    const std::vector<std::size_t> places = deck.deal(cards, count, random);
    fuzzPromise(places.size() == count, "a deal gives the cards asked for");
    std::set<std::size_t> distinct(places.begin(), places.end());
    fuzzPromise(distinct.size() == places.size() && *distinct.rbegin() < cards.size(),
                "a deal gives no card twice, each from the deck");
    if (before.left > 0) {
        fuzzPromise(deck.round() == again.round(), "a deal of the cards left stays in the round");
        fuzzPromise(deck.status(cards).left == 0, "a deal of the cards left leaves none");
    }
    return 0;
}
