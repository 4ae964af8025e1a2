#pragma once

// The headless front end: parses the command line, runs the same extraction as the window and writes
// the rows to standard output.
class PickCommand
{
public:
    int run(int argc, char **argv);
};
