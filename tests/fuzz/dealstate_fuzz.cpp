// A deck's state file, as the deal store reads it. The selector's first bit seals the text (its end line made
// right, as a hand edit that knew the checksum would), so that the parse gets past the checksum. A state that is
// read is written and read back the same, and its deck deals and is laid out anew as a deck must.
#include "core/texthash.h"
#include "draw/dealdeck.h"
#include "draw/dealorder.h"
#include "fuzzinput.h"
#include "fuzztarget.h"
#include "saved/dealstatefile.h"

#include <set>

namespace {

std::string sealed(std::string_view text)
{
    const std::size_t end = text.rfind("end ");
    const std::string_view body = text.substr(0, end == std::string_view::npos ? text.size() : end);
    return std::string(body) + "end " + TextHash::hexText(TextHash::of(body)) + "\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const FuzzInput input(data, size);
    const std::string text = input.selector() & 1 ? sealed(input.rest()) : std::string(input.rest());
    DealStateFile::State state;
    try {
        state = DealStateFile::parse(text);
    } catch (const DealStateFile::Unusable &) {
        return 0;
    }
    DealDeck &deck = state.deck;
    fuzzPromise(deck.round() >= 1, "a deck's round counts from 1");
    const DealDeck::Status before = deck.status();
    fuzzPromise(before.left <= before.total + deck.tail().size(), "a deck's status counts its cards");

    DealStateFile::State again;
    try {
        again = DealStateFile::parse(DealStateFile::format(state));
    } catch (const DealStateFile::Unusable &) {
        fuzzPromise(false, "a written state is read back");
    }
    fuzzPromise(again.files == state.files && again.deck.round() == deck.round() && again.deck.seed() == deck.seed() &&
                    again.deck.dealt() == deck.dealt() && again.deck.rest() == deck.rest() &&
                    again.deck.tail() == deck.tail(),
                "a state read back is the same");
    if (deck.cards() > 4096)
        return 0;

    // Laid out over itself, the deck has as many cards to come as before.
    const DealDeck laid = deck.rebased(deck.cards(), {{0, 0, deck.cards()}}, size);
    const DealDeck::SeedFor seeds = [size](std::uint64_t round) { return DealOrder::roundSeed(size, round, 1); };
    const std::size_t count = std::size_t(before.left == 0 ? 1 : std::min<std::uint64_t>(before.left, before.total));
    const std::vector<std::uint64_t> cards = deck.deal(count, seeds);
    fuzzPromise(cards.size() == (deck.cards() == 0 ? 0 : count), "a deal gives the cards asked for");
    const std::set<std::uint64_t> distinct(cards.begin(), cards.end());
    fuzzPromise(distinct.size() == cards.size() && (cards.empty() || *distinct.rbegin() < deck.cards()),
                "a deal gives no card twice, each from the deck");
    fuzzPromise(laid.status().left <= before.left, "a deck laid out anew keeps what was dealt");
    return 0;
}
