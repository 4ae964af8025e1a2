#pragma once

#include "filelist/textlistmodel.h"

// The rows the latest extraction run picked, one text per row.
class ResultList : public TextListModel
{
    Q_OBJECT

public:
    using TextListModel::TextListModel;
};
