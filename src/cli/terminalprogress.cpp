/*
 * Draws the progress line from InputFile's running counts of files opened and bytes read, and
 * wipes it in finish, which the destructor also calls and which writes only while a line is shown,
 * so a second call writes nothing.
 */
#include "cli/terminalprogress.h"

#include "input/inputfile.h"

#include <string>
#include <unistd.h>

TerminalProgress::TerminalProgress(int descriptor, int files)
    : m_descriptor(descriptor), m_files(files), m_terminal(::isatty(descriptor) == 1),
      m_start(std::chrono::steady_clock::now())
{
}

TerminalProgress::~TerminalProgress()
{
    finish();
}

void TerminalProgress::show()
{
    if (!m_terminal)
        return;
    const auto now = std::chrono::steady_clock::now();
    // Nothing is drawn in the first second; after that the first draw comes at once and each later
    // one at least 200 ms after the last.
    if (now - m_start < std::chrono::seconds(1) || (m_shown && now - m_lastDrawn < std::chrono::milliseconds(200)))
        return;
    m_lastDrawn = now;
    m_shown = true;
    const std::string line = "\rkestrand-pick: " + std::to_string(InputFile::filesOpened()) + " of " +
                             std::to_string(m_files) + " files, " +
                             std::to_string(InputFile::bytesRead() / (1024 * 1024)) + " MiB read\033[K";
    (void)!::write(m_descriptor, line.data(), line.size());
}

void TerminalProgress::finish()
{
    if (!m_shown)
        return;
    m_shown = false;
    static const char wipe[] = "\r\033[K";
    (void)!::write(m_descriptor, wipe, sizeof wipe - 1);
}
