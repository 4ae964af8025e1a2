#pragma once

#include <string>
#include <string_view>

class BlockWriter;

// One way of putting a new text where a file is (ReplacingTextFile picks it): made ready to take the text,
// given the text, then committed. Each step throws Failure naming the user's path with the system's reason; an
// uncommitted strategy leaves the file as it was and nothing beside it when it is destroyed.
class ReplacementStrategy
{
public:
    virtual ~ReplacementStrategy() = default;
    ReplacementStrategy(const ReplacementStrategy &) = delete;
    ReplacementStrategy &operator=(const ReplacementStrategy &) = delete;

    // The next bytes of the new text.
    virtual void write(std::string_view bytes) = 0;
    // Puts the whole new text in place.
    virtual void commit() = 0;

protected:
    // path: the name the user gave, which failures are reported under. writer: where every block goes.
    ReplacementStrategy(const std::string &path, BlockWriter &writer) : m_path(path), m_writer(writer) {}
    [[noreturn]] void fail(int err) const;

    const std::string m_path;
    BlockWriter &m_writer;
};
