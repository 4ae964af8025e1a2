#pragma once

#include "samplers/extractmode.h"

// The statement numbers of a run's steps that can fail: the error report names a failure by its number, and
// users' notes and the tests know them by it. Each mode has its own numbers for the same steps.
struct RunSteps
{
    // Emptying the rows, before any file.
    static constexpr int ClearRows = 106;

    int pass;   // the pass at the start of each file
    int lookUp; // the file's path, from the list
    int read;   // opening the file and reading it through
    int draw;   // a draw once the file was read (the line modes' window draw)
    int add;    // handing the rows over

    static RunSteps of(ExtractMode mode);
};
