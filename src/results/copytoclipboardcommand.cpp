#include "results/copytoclipboardcommand.h"

CopyToClipboardCommand::CopyToClipboardCommand(const Services &services, ErrorReport &report, ResultList &results)
    : m_services(services), m_report(report), m_results(results)
{
}

void CopyToClipboardCommand::pushButton8Click() {}
