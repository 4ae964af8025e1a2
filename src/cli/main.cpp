#include "cli/pickcommand.h"
#include "results/replacingtextfile.h"

#include <csignal>

namespace {

// Ctrl+C, a closed terminal or a kill end the run at once, as they would without this handler, but leave no
// temporary output file behind; an existing output file was never touched before the end, so it stays.
void endOnSignal(int signal)
{
    ReplacingTextFile::removeUnfinishedFile();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

int main(int argc, char **argv)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, endOnSignal);
    return PickCommand().run(argc, argv);
}
