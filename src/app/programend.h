#pragma once

// Ends the process at once, from wherever the close came: from the event loop, or from a long operation's pass of
// events whose frames are never returned to. A clipboard that holds this program's text is first handed to the
// desktop's clipboard keeper, which the toolkit does as its application object goes.
class ProgramEnd
{
public:
    [[noreturn]] static void endNow(int status);
};
