#include "results/savealignedcommand.h"

SaveAlignedCommand::SaveAlignedCommand(const Services &services, ErrorReport &report, ResultList &results)
    : m_services(services), m_report(report), m_results(results)
{
}

void SaveAlignedCommand::pushButton6Click() {}
