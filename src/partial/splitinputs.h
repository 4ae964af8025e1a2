#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class NumberedProcedure;

// The listed files as a split cuts them into byte ranges: their sizes, looked at once before any range is read, so
// that every partition of a distributed run cuts the same ranges. Only plain files can be cut: standard input, a
// stream, a device, a folder or compressed text is refused. A file that cannot be opened counts as empty (every
// partition meets the same failure), and its failure is reported once.
class SplitInputs
{
public:
    // Why the listed files cannot be split: the first one that cannot be cut, and what it is.
    struct Refusal
    {
        enum Why { StandardInput, NotPlain, Compressed } why;
        std::string path;
        bool operator==(const Refusal &) const = default;
    };

    // Looks at paths in list order, reporting the failures to open through procedure as statement step; stops at
    // the first one that cannot be cut.
    SplitInputs(const std::vector<std::string> &paths, NumberedProcedure &procedure, int step);

    const std::optional<Refusal> &refusal() const { return m_refusal; }
    // The files' sizes in list order, 0 for those that failed.
    const std::vector<std::uint64_t> &sizes() const { return m_sizes; }
    // Whether the file at index (0-based in list order) could not be opened.
    bool failed(std::size_t index) const { return m_failed[index]; }

private:
    std::optional<Refusal> m_refusal;
    std::vector<std::uint64_t> m_sizes;
    std::vector<bool> m_failed;
};
