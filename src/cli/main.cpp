#include "cli/pickcommand.h"
#include "platform/replacingtextfile.h"

int main(int argc, char **argv)
{
    // Ctrl+C, a closed terminal or a kill end the run at once, but leave no temporary output file behind; an
    // existing output file is left either as it was or with the whole new text.
    ReplacingTextFile::removeUnfinishedFileOnEndingSignals();
    return PickCommand().run(argc, argv);
}
