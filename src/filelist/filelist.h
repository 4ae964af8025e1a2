#pragma once

#include "core/textlist.h"

// The input files, one full path per row, in the order they were added; duplicates allowed.
class FileList : public TextList
{
};
