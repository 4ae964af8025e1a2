#pragma once

#include <string>

class NumberedProcedure;
struct Services;

// The question both saves ask before they replace a file.
class OverwriteQuestion
{
public:
    // True when the file may be written: nothing is there yet, or the user answered Yes. The question is the
    // procedure's statement at line, so a failing message box is reported as that statement.
    static bool confirm(const Services &services, NumberedProcedure &procedure, int line, const std::string &path);
};
