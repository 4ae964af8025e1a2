// Stores one setting the way the window stores its settings, for tests that watch that save from outside:
//     settingswriter FOLDER APPLICATION SECTION KEY VALUE
// Exit status 0 when stored, 1 with the reason on standard error when refused, 2 for wrong arguments.

#include "core/failure.h"
#include "qt/qtsettingsstore.h"

#include <QString>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 6) {
        std::fputs("usage: settingswriter FOLDER APPLICATION SECTION KEY VALUE\n", stderr);
        return 2;
    }
    try {
        QtSettingsStore(QString::fromLocal8Bit(argv[1])).writeSetting(argv[2], argv[3], argv[4], argv[5]);
    } catch (const Failure &failure) {
        std::fprintf(stderr, "%s\n", failure.description().c_str());
        return 1;
    }
    return 0;
}
