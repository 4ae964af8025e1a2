#pragma once

#include "samplers/rowsink.h"

#include <optional>

class ResultList;

// The window's results list as the place for a run's rows: a line handed over from its file is read in whole. A row
// whose source the run named goes in with it.
class ResultListRowSink : public RowSink
{
public:
    explicit ResultListRowSink(ResultList &results) : m_results(results) {}

    void clear() override;
    void appendRow(std::string text) override;
    void appendRows(std::vector<std::string> texts) override;
    void appendText(std::string_view text) override;
    void appendTexts(std::span<const std::string_view> texts) override;
    void appendLine(const std::shared_ptr<InputFile> &file, std::uint64_t offset, std::uint64_t length) override;
    void setSource(const std::string &path, std::uint64_t line) override;

private:
    struct Source
    {
        std::string path;
        std::uint64_t line;
    };
    void add(std::string_view text);

    ResultList &m_results;
    std::optional<Source> m_source;
};
