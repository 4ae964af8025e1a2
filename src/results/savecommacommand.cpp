#include "results/savecommacommand.h"

SaveCommaCommand::SaveCommaCommand(const Services &services, ErrorReport &report, ResultList &results)
    : m_services(services), m_report(report), m_results(results)
{
}

void SaveCommaCommand::pushButton2Click() {}
