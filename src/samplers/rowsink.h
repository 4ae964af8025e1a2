#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class InputFile;

// Where an extraction run's rows go. A picked line may be handed over as a span of its still-open file, so a
// receiver can write it out from there instead of holding it.
class RowSink
{
public:
    virtual ~RowSink() = default;

    virtual void clear() = 0;
    virtual void appendRow(std::string text) = 0;
    virtual void appendRows(std::vector<std::string> texts) = 0;
    // A row whose text the receiver copies only if it keeps it.
    virtual void appendText(std::string_view text) { appendRow(std::string(text)); }
    // Rows handed over together, whose texts the receiver copies only if it keeps them.
    virtual void appendTexts(std::span<const std::string_view> texts)
    {
        for (const std::string_view text : texts)
            appendText(text);
    }
    // A row whose text is length bytes of file from offset. The receiver may keep file open as long as it needs;
    // it fails (as the file's reads do) when those bytes are no longer there.
    virtual void appendLine(const std::shared_ptr<InputFile> &file, std::uint64_t offset, std::uint64_t length) = 0;
    // Where the next row appended comes from: its file and 1-based line. Only runs asked for sources call it; a
    // receiver that shows no sources ignores it.
    virtual void setSource(const std::string & /*path*/, std::uint64_t /*line*/) {}
};
