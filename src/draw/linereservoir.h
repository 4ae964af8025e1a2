#pragma once

#include "input/readprogress.h"
#include "input/spilledtext.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class InputFile;
class RandomSource;

// Picks up to K lines, without replacement, out of all the lines fed to it, in one streaming pass: every set of
// K lines is equally likely, and memory holds only the K picked lines, never a file. Lines follow the line rule
// of the line modes (a line ends at LF; a CR right before it or at the very end is dropped; a final line break
// adds no line; an empty file is one empty line). With empty lines skipped, an empty line, and so an empty file,
// contributes nothing. The draws skip ahead between picks, so a long file costs a few draws, not one per line.
// A line that will not be picked is never held, and one that may be is held in memory only up to a limit, the
// rest of it in an unnamed temporary file: a stream's memory stays flat whatever the length of its lines.
class LineReservoir
{
public:
    struct Line
    {
        SpilledText text;
        std::string path;
        std::uint64_t number = 0; // 1-based, counting every line of its file, empty ones too
        std::uint64_t order = 0;  // among the lines fed since the reservoir started over
        // For a line of a counted file (passCounted()), that file as its caller numbered it: the text is then
        // not held, and path is empty.
        std::size_t source = NotCounted;
    };
    static constexpr std::size_t NotCounted = SIZE_MAX;

    // Picked lines are held in memory up to lineMemory bytes each, and once the picks held together pass
    // MemoryBudget, up to SmallLineMemory each.
    static constexpr std::size_t MemoryBudget = 16 * 1024 * 1024;
    static constexpr std::size_t SmallLineMemory = 64 * 1024;

    LineReservoir(RandomSource &random, std::uint64_t capacity, bool skipEmpty,
                  std::size_t lineMemory = SpilledText::DefaultMemoryLimit);
    ~LineReservoir();

    // Feeds every line of file, read once through read(). Returns how many lines of it took part. After each
    // read, progress hears how many bytes it held; when it asks to stop, the rest of the file is left unread and
    // stopped() tells so.
    std::uint64_t feed(InputFile &file, const ReadProgress &progress = {});
    bool stopped() const { return m_stopped; }
    // The picked lines in random order; the reservoir starts over empty.
    std::vector<Line> takeInRandomOrder();
    // Lines in the order they were fed.
    static void sortInInputOrder(std::vector<Line> &lines);
    // What feed() and takeInRandomOrder() pick, with the very same draws, from a file known to hold lines lines
    // (none skipped), without reading it: the 0-based places of the picked lines, in random order. The reservoir
    // starts over empty.
    std::vector<std::uint64_t> pickPlaces(std::uint64_t lines);
    // Takes part in the draws with the lines of a file counted rather than fed (none skipped), between the files
    // fed: the draws are those feed() makes over the same lines, and the lines picked come out of
    // takeInRandomOrder() with source set and no text, to be read from the file.
    void passCounted(std::uint64_t lines, std::size_t source);
    // What pickPlaces(lines) draws when every line is picked (lines at most the capacity), up to its shuffle: a
    // caller then shuffles the lines with the reservoir's shuffle (ShuffleOrder) instead of holding their places.
    // The reservoir starts over empty.
    void takeAllPlaces(std::uint64_t lines);
    std::uint64_t capacity() const { return m_capacity; }

private:
    struct Cursor;

    // Past the lines that will not be picked, by counting line feeds from at; returns where reading goes on.
    std::size_t skipToNextPick(Cursor &cursor, const char *buffer, std::size_t at, std::size_t got);
    // The same when empty lines take no part: past lines until as many non-empty ones as lie before the next
    // pick ended.
    std::size_t skipTakingPart(Cursor &cursor, const char *buffer, std::size_t at, std::size_t got);
    // Takes the bytes of the current line from at up to its line feed or the buffer's end; returns where reading
    // goes on.
    std::size_t readLine(Cursor &cursor, const char *buffer, std::size_t at, std::size_t got);
    void endLine(Cursor &cursor);
    // A fresh text for the next line that may be picked, held in memory as far as the budget allows.
    SpilledText startText() const;
    // A uniform draw strictly between 0 and 1.
    double drawFraction();
    // Called when line number seen (0-based among those taking part) ends: takes it when it is the next pick.
    void offer(SpilledText &&text, const std::string &path, std::uint64_t number);
    void drawNextPick();
    // Keeps pick, the one at m_nextPick (m_seen already past it), among picked: added while fewer than the
    // capacity are held, else in place of one drawn at random, which is handed back; then draws the next pick.
    template <typename Pick> std::optional<Pick> keepPick(std::vector<Pick> &picked, Pick &&pick);
    // picked in random order, picked left empty; the count of lines seen starts over.
    template <typename Pick> std::vector<Pick> shuffledStartingOver(std::vector<Pick> &picked);

    RandomSource &m_random;
    std::uint64_t m_capacity;
    bool m_skipEmpty;
    std::size_t m_lineMemory;
    std::size_t m_memoryHeld = 0; // by the picked lines' texts
    std::uint64_t m_seen = 0;     // lines that took part so far
    std::uint64_t m_nextPick = 0; // index of the next line that goes in
    double m_weight = 0;
    std::vector<Line> m_picked;
    std::unique_ptr<char[]> m_buffer;
    bool m_stopped = false;
};
