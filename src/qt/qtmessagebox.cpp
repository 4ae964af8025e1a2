#include "qt/qtmessagebox.h"

#include "qt/displaytext.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>

namespace {
// A box stands centred on the window it belongs to. That window may not be shown yet (a report from start-up):
// then where it is about to stand counts once it has been placed, else the middle of the screen.
class CentredMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        // The box takes its final size in its own show event, before it is mapped: it is placed just after.
        QMessageBox::showEvent(event);
        if (!event->spontaneous())
            move(QtMessageBox::centredOn(parentWidget(), frameGeometry().size()) - (frameGeometry().topLeft() - pos()));
    }
};
} // namespace

QPoint QtMessageBox::centredOn(const QWidget *parent, const QSize &size)
{
    const QWidget *window = parent ? parent->window() : nullptr;
    QRect around;
    if (window && (window->isVisible() || window->testAttribute(Qt::WA_Moved))) {
        around = window->frameGeometry();
    } else {
        QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (screen)
            around = screen->availableGeometry();
    }
    return {around.left() + (around.width() - size.width()) / 2, around.top() + (around.height() - size.height()) / 2};
}

int QtMessageBox::showMessage(const std::string &text, int style, const std::string &title)
{
    CentredMessageBox box(m_parent);
    // The caption of the window's error report is the one fixed title; the program's name stays as it is.
    static const char *const ErrorTitle = QT_TRANSLATE_NOOP("QtMessageBox", "Application Error");
    box.setWindowTitle(title == ErrorTitle ? QCoreApplication::translate("QtMessageBox", ErrorTitle)
                                           : DisplayText::fromBytes(title));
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
