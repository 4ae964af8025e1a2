#include "qt/qtmessagebox.h"

#include "qt/displaytext.h"

#include <QMessageBox>

int QtMessageBox::showMessage(const std::string &text, int style, const std::string &title)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(DisplayText::fromBytes(title));
    // Texts hold file names and rows of files, never markup: "<b>" in a name is shown as typed.
    box.setTextFormat(Qt::PlainText);
    box.setText(DisplayText::forMessage(text));
    if (style == YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    if (style == Exclamation)
        box.setIcon(QMessageBox::Warning);
    const int answer = box.exec();
    if (style == YesNo)
        return answer == QMessageBox::Yes ? Yes : No;
    return Ok;
}
