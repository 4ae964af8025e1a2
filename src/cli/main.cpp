#include "cli/pickcommand.h"

int main(int argc, char **argv)
{
    return PickCommand().run(argc, argv);
}
