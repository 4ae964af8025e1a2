/*
 * Writes each message as one prefixed line on standard error once standard output is flushed;
 * YesNo gets Yes, others Ok.
 */
#include "cli/consolemessagebox.h"

#include "cli/stderrerrorreport.h"

#include <cstdio>

int ConsoleMessageBox::showMessage(const std::string &text, int style, const std::string &)
{
    const std::string line = m_prefix + StderrErrorReport::oneLine(text) + "\n";
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
    return style == YesNo ? Yes : Ok;
}
