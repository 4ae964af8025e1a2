/*
 * Reads a setting's text as a truth value: True or False in any letter case, or else a number,
 * where nonzero counts as true; any other text throws a type-mismatch Failure.
 */
#include "shell/truthvalue.h"

#include "platform/failure.h"

#include <QString>

bool TruthValue::fromText(const std::string &text)
{
    const QString value = QString::fromStdString(text).trimmed();
    if (value.compare("True", Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare("False", Qt::CaseInsensitive) == 0)
        return false;
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (isNumber)
        return number != 0.0;
    throw Failure(Failure::TypeMismatch, "Type mismatch");
}
