/*
 * Keeps or drops every line of a key together, by the key's seeded hash: with a probability a line
 * is written at once when KeyHash::kept accepts its hash, and otherwise SmallestKeyHashes gathers
 * the lines of the count smallest-hash keys until handOver.
 */
#include "samplers/keyhashsampler.h"

#include "draw/keyhash.h"
#include "samplers/pickoptions.h"

KeyHashSampler::KeyHashSampler(const SamplerContext &context, Unit unit) : FieldLineSampler(context, unit)
{
    if (context.options.probability > 0)
        m_bound = KeyHash::bound(context.options.probability);
    restart();
}

void KeyHashSampler::restart()
{
    // With a probability no holder exists, so handOver writes nothing.
    if (m_context.options.probability > 0)
        m_smallest.reset();
    else
        m_smallest.emplace(m_context.options.count);
}

bool KeyHashSampler::takeLine(std::string_view value, std::string_view text, std::size_t source, std::uint64_t line,
                              std::string &)
{
    const std::uint64_t hash = KeyHash::of(value, m_context.options.field.hashSeed);
    if (m_smallest)
        m_smallest->offer(hash, value, text, source, line);
    else if (KeyHash::kept(hash, m_bound, m_context.options.probability))
        addRow(text, source, line);
    return true;
}

void KeyHashSampler::handOver()
{
    if (m_smallest)
        addRows(m_smallest->take());
}
