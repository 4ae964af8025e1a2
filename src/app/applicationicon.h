#pragma once

#include <QIcon>

// The program's icon, drawn at every size it is shown at (32 x 32 pixels and larger).
class ApplicationIcon
{
public:
    static QIcon create();

private:
    static QPixmap draw(int size);
};
