/*
 * Sets the accessible name and description of the file and result lists, the two clear buttons and
 * the option frame from one table. Each text is translated in the ControlDescriptions context at
 * the moment it is set.
 */
#include "app/controldescriptions.h"

#include "app/filelistview.h"
#include "app/reportview.h"
#include "app/windowcontrols.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>

namespace {
QString text(const char *source)
{
    return QCoreApplication::translate("ControlDescriptions", source);
}
} // namespace

void ControlDescriptions::apply(const WindowControls &controls)
{
    struct Described
    {
        QWidget *control;
        const char *name;        // empty: the caption is the name
        const char *description; // empty: the tooltip, where there is one, describes it
    };
    // QT_TRANSLATE_NOOP only marks these strings for extraction, so the table can hold plain C
    // strings; text() translates them when they are applied.
    const Described described[] = {
        {controls.fileListView(), QT_TRANSLATE_NOOP("ControlDescriptions", "Text files"),
         QT_TRANSLATE_NOOP("ControlDescriptions", "The files to pick from, in the order they are read")},
        {controls.resultListView(), QT_TRANSLATE_NOOP("ControlDescriptions", "Results"),
         QT_TRANSLATE_NOOP("ControlDescriptions", "The lines and words picked")},
        {controls.clearFilesButton(), "", QT_TRANSLATE_NOOP("ControlDescriptions", "Clear the file list")},
        {controls.clearResultsButton(), "", QT_TRANSLATE_NOOP("ControlDescriptions", "Clear the results")},
        {controls.optionFrame(), "", QT_TRANSLATE_NOOP("ControlDescriptions", "What a run picks")},
    };
    for (const Described &row : described) {
        // An empty string leaves that property untouched, so the buttons keep the name their
        // caption gives them.
        if (*row.name)
            row.control->setAccessibleName(text(row.name));
        if (*row.description)
            row.control->setAccessibleDescription(text(row.description));
    }
}
