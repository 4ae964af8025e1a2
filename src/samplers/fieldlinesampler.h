#pragma once

#include "draw/heldline.h"
#include "samplers/sampler.h"
#include "text/fieldsplitter.h"
#include "text/recordreader.h"
#include "text/recordtaker.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the samplers by a field of each line share: each file's records read once, the field found by scanning
// the record's bytes, and lines that lack the field or whose value a kind cannot use reported as FILE:LINE: REASON
// (the first few of a file, then how many in all) and left out, the run going on. The kinds draw in takeLine() and
// hand their rows over after each file (line-each) or after the last (line-all).
class FieldLineSampler : public Sampler, private RecordTaker
{
public:
    enum class Unit { EachFile, AllFiles };

    // The lines of a file reported one by one; the rest are counted.
    static constexpr std::uint64_t ReportedLines = 3;

    FieldLineSampler(const SamplerContext &context, Unit unit);

    bool read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress) override;
    void endFile(NumberedProcedure &procedure) override;
    void endRun(NumberedProcedure &procedure) override;

protected:
    // A line whose field is value; source indexes the files read. False, with reason, when the line takes no part.
    virtual bool takeLine(std::string_view value, std::string_view text, std::size_t source, std::uint64_t line,
                          std::string &reason) = 0;
    // The kept lines to the rows, the draws left empty for the next unit.
    virtual void handOver() = 0;
    // Draws afresh: lines a failed file left behind take no part in the next file's unit.
    virtual void restart() = 0;

    // Lines drawn to the rows, in input order when the run asks for it.
    void addRows(std::vector<HeldLine> lines);
    void addRow(HeldLine &line);
    void addRow(std::string_view text, std::size_t source, std::uint64_t line);
    // A field's value as a message shows it: cut short when long.
    static std::string shown(std::string_view value);

    SamplerContext m_context;
    Unit m_unit;

private:
    void takeHeader(std::string_view record) override;
    void take(std::string_view record, std::uint64_t line) override;
    void refuseLine(std::uint64_t line, const std::string &reason);
    std::string fieldName() const;

    RecordReader m_reader;
    FieldSplitter m_splitter;
    std::vector<std::string> m_paths;
    std::size_t m_field = 0;     // 0-based, in the file being read
    bool m_fieldMissing = false; // the file's header does not name the field
    std::uint64_t m_refusedLines = 0;
    std::string m_reason;
    std::optional<std::string> m_headerDiffers;
};
