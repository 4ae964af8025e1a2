#pragma once

#include "filelist/textlistmodel.h"

// The input files, one full path per row, in the order they were added; duplicates allowed.
class FileList : public TextListModel
{
    Q_OBJECT

public:
    using TextListModel::TextListModel;
};
