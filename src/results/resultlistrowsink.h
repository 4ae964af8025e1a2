#pragma once

#include "samplers/rowsink.h"

class ResultList;

// The window's results list as the place for a run's rows: a line handed over from its file is read in whole.
class ResultListRowSink : public RowSink
{
public:
    explicit ResultListRowSink(ResultList &results) : m_results(results) {}

    void clear() override;
    void appendRow(std::string text) override;
    void appendRows(std::vector<std::string> texts) override;
    void appendLine(const std::shared_ptr<InputFile> &file, std::uint64_t offset, std::uint64_t length) override;

private:
    ResultList &m_results;
};
