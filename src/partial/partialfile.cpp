/*
 * Reads a file of partials whole into memory and parses it, turning a parse error into a Failure
 * that names the file by name.
 */
#include "partial/partialfile.h"

#include "core/failure.h"
#include "input/inputfile.h"
#include "partial/partialtext.h"

#include <stdexcept>

namespace {

std::string wholeText(const std::string &path)
{
    constexpr std::size_t Step = 1024 * 1024;
    InputFile file(path, InputFile::Accept::Streams);
    std::string text;
    std::size_t got = 0;
    // Grows the buffer one step, then trims it to the bytes read; a read of 0 ends the loop.
    do {
        const std::size_t at = text.size();
        text.resize(at + Step);
        got = file.read(text.data() + at, Step);
        text.resize(at + got);
    } while (got > 0);
    return text;
}

} // namespace

std::vector<PartialSample> PartialFile::read(const std::string &path, const std::string &name)
{
    const std::string text = wholeText(path);
    try {
        return PartialText::read(text);
    } catch (const std::runtime_error &damage) {
        throw Failure(Failure::PathFileAccessError, name + ": " + damage.what(), name, damage.what());
    }
}
