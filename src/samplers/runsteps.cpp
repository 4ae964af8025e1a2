/*
 * Gives each mode its step numbers; the word modes have no draw step, so theirs is 0.
 */
#include "samplers/runsteps.h"

RunSteps RunSteps::of(ExtractMode mode)
{
    switch (mode) {
    case ExtractMode::LineFromEachFile:
        return {112, 116, 118, 120, 122};
    case ExtractMode::LineFromAllFiles:
        return {134, 138, 140, 156, 158};
    case ExtractMode::WordFromEachFile:
        return {164, 168, 170, 0, 178};
    case ExtractMode::WordFromAllFiles:
        // Any value outside the enum also falls through to these.
        break;
    }
    return {192, 196, 198, 0, 220};
}
