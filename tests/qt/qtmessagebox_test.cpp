/*
 * Checks how QtMessageBox shows a message and maps the clicked button, and where the box stands.
 * Each test queues a zero-delay callback before calling showMessage, because showMessage blocks in
 * the modal box. The callback reads the box that is open at that moment, records what it needs and
 * clicks a button, and that click ends the blocking call.
 */
#include "qt/qtmessagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {
struct SeenBox
{
    // Starts as AutoText, so a box that never set plain text fails the format check.
    Qt::TextFormat format = Qt::AutoText;
    std::string text;
};

// Reads the next message box into seen as it shows, then answers it with button.
void answerNextBox(QMessageBox::StandardButton button, SeenBox &seen)
{
    // seen is captured by reference, so it must outlive the showMessage call that this callback
    // ends.
    QTimer::singleShot(0, [&seen, button] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no message box open";
        // "qt_msgbox_label" is the object name that QMessageBox gives its text label.
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        seen.format = label->textFormat();
        seen.text = label->text().toStdString();
        box->button(button)->click();
    });
}

TEST(QtMessageBox, ShowsAFileNameThatLooksLikeMarkupAsItIs)
{
    SeenBox seen;
    answerNextBox(QMessageBox::Ok, seen);
    QtMessageBox messages(nullptr);
    EXPECT_EQ(messages.showMessage("File not found: /home/ann/<b>bold</b>.txt", IMessageBox::Exclamation, "Kestrand"),
              IMessageBox::Ok);
    // Plain text keeps "<b>bold</b>" in the shown text, where rich text would turn it into markup.
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.text, "File not found: /home/ann/<b>bold</b>.txt");
}

TEST(QtMessageBox, AQuestionIsAnsweredWithTheButtonClicked)
{
    QtMessageBox messages(nullptr);
    SeenBox seen;
    answerNextBox(QMessageBox::No, seen);
    // QMessageBox::No clicked in the box must come back as IMessageBox::No. The second call shows
    // that the mapping holds for Yes too.
    EXPECT_EQ(messages.showMessage("<i>Open</i>?", IMessageBox::YesNo, "Kestrand"), IMessageBox::No);
    EXPECT_EQ(seen.format, Qt::PlainText);
    answerNextBox(QMessageBox::Yes, seen);
    EXPECT_EQ(messages.showMessage("<i>Open</i>?", IMessageBox::YesNo, "Kestrand"), IMessageBox::Yes);
}
// Records where the next box stands as it shows, then closes it.
void placeOfNextBox(QRect &seen)
{
    QTimer::singleShot(0, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no message box open";
        // frameGeometry includes the title bar, which matches the way the window's centre is
        // measured below.
        seen = box->frameGeometry();
        box->button(QMessageBox::Ok)->click();
    });
}

TEST(QtMessageBox, ABoxStandsCentredOnItsWindowAlsoBeforeTheWindowIsShown)
{
    QWidget window;
    // The geometry is set but the window is never shown, so the box has to centre on the geometry
    // alone.
    window.setGeometry(40, 30, 500, 400);
    ASSERT_FALSE(window.isVisible());
    QtMessageBox messages(&window);
    QRect seen;
    placeOfNextBox(seen);
    messages.showMessage("Type mismatch", IMessageBox::Exclamation, "Application Error");
    ASSERT_TRUE(seen.isValid());
    // A one-pixel tolerance allows for halving odd widths and heights.
    EXPECT_LE(std::abs(seen.center().x() - window.frameGeometry().center().x()), 1) << seen.x();
    EXPECT_LE(std::abs(seen.center().y() - window.frameGeometry().center().y()), 1) << seen.y();
}

TEST(QtMessageBox, ABoxOfAWindowNotYetPlacedStandsInTheMiddleOfTheScreen)
{
    // A window with no geometry set gives no place to centre on, so the box is expected at the
    // centre of the primary screen's available area.
    QWidget window;
    QtMessageBox messages(&window);
    QRect seen;
    placeOfNextBox(seen);
    messages.showMessage("Type mismatch", IMessageBox::Exclamation, "Application Error");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(seen.isValid());
    EXPECT_LE(std::abs(seen.center().x() - screen.center().x()), 1) << seen.x();
    EXPECT_LE(std::abs(seen.center().y() - screen.center().y()), 1) << seen.y();
}
} // namespace
