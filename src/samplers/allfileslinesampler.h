#pragma once

#include "draw/linereservoir.h"
#include "samplers/sampler.h"

// Line from all files with several picks or empty lines skipped: its unit is all files, one reservoir over the
// lines of every file, handed over after the last.
class AllFilesLineSampler : public Sampler
{
public:
    explicit AllFilesLineSampler(const SamplerContext &context);

    bool read(const std::shared_ptr<InputFile> &file, const std::string &path, const ReadProgress &progress) override;
    void endRun(NumberedProcedure &procedure) override;

private:
    SamplerContext m_context;
    LineReservoir m_reservoir;
};
