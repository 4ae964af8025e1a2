#pragma once

#include "core/textlist.h"

// The rows the latest extraction run picked, one text per row.
class ResultList : public TextList
{
};
