#include "cli/pickcommand.h"

#include "shell/productinfo.h"

#include <cstdio>
#include <cstring>

int PickCommand::run(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kestrand-pick %s\n", ProductInfo::Version);
            return 0;
        }
    }
    std::printf("usage: kestrand-pick [--mode line-each|line-all|word-each|word-all] [--seed N] FILE...\n");
    return 0;
}
