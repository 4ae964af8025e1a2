/*
 * Streams a file through one fixed buffer and hands each line, cut by LineRule, to the visitor
 * with its 0-based number. Only a line that crosses a buffer's end is copied into carried; the
 * others are views of the buffer.
 */
#include "text/linewalker.h"

#include "input/inputfile.h"
#include "text/linerule.h"

#include <memory>
#include <string>

bool LineWalker::walk(InputFile &file, const Visitor &visit, const ReadProgress &progress)
{
    constexpr std::size_t BufferSize = 256 * 1024;
    const std::unique_ptr<char[]> buffer(new char[BufferSize]);
    std::string carried; // the start of a line that goes on into the next buffer
    std::uint64_t number = 0;
    bool any = false;
    bool open = false; // bytes of a line without its line feed yet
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
            // A stop by the visitor still returns true: only progress makes the walk report false.
            if (!visit(LineRule::text(line), number++))
                return true;
            carried.clear();
            rest.remove_prefix(end + 1);
        }
        carried.append(rest);
        open = !carried.empty();
        if (progress && !progress(got))
            return false;
    }
    // After a final LF carried is empty, so no line is added; a file with no bytes gives its one
    // empty line.
    if (open || !any)
        visit(LineRule::text(carried), number);
    return true;
}
