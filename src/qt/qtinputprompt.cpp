/*
 * Asks for one line of text with Qt's input dialog, the prompt's breaks made LF; returns the
 * answer's bytes, or empty when cancelled.
 */
#include "qt/qtinputprompt.h"

#include "qt/displaytext.h"

#include <QInputDialog>

std::string QtInputPrompt::askText(const std::string &prompt, const std::string &title,
                                   const std::string &defaultAnswer)
{
    bool accepted = false;
    const QString answer =
        QInputDialog::getText(m_parent, DisplayText::fromBytes(title), DisplayText::forMessage(prompt),
                              QLineEdit::Normal, DisplayText::fromBytes(defaultAnswer), &accepted);
    return accepted ? DisplayText::toBytes(answer) : std::string();
}
