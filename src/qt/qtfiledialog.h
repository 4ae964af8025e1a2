#pragma once

#include "platform/ifiledialog.h"

#include <QString>

class QWidget;

class QtFileDialog : public IFileDialog
{
public:
    explicit QtFileDialog(QWidget *parent) : m_parent(parent) {}
    std::vector<std::string> showOpen(const FileDialogSettings &settings) override;
    // A name chosen without a suffix gets the first filter's, as typing "results" means "results.txt".
    std::string showSave(const FileDialogSettings &settings) override;

    // "desc|pattern|desc|pattern|" as Qt's "desc (pattern);;desc (pattern)", the patterns taken from the pattern
    // fields, where "*.*" becomes "*": on this system a name needs no dot to be a file.
    static QString toQtFilter(const std::string &filter);
    // The suffix of the first filter when it is a plain "*.ext", otherwise empty.
    static QString defaultSuffix(const std::string &filter);
    // file with ".suffix" appended when its name has no suffix of its own.
    static QString withDefaultSuffix(const QString &file, const QString &suffix);

private:
    QWidget *m_parent;
};
