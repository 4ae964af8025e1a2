#include "extract/extractionrun.h"

ExtractionRun::ExtractionRun(const Services &services, ErrorReport &report, FileList &files, ResultList &results,
                             ModeSelection &modes, RandomSource &random)
    : m_services(services), m_report(report), m_files(files), m_results(results), m_modes(modes), m_random(random)
{
}

void ExtractionRun::pushButton7Click()
{
    // Filled in with the engine.
}
