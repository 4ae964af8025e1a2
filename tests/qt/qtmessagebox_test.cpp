#include "qt/qtmessagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>

namespace {
struct SeenBox
{
    Qt::TextFormat format = Qt::AutoText;
    std::string text;
};

// Reads the next message box into seen as it shows, then answers it with button.
void answerNextBox(QMessageBox::StandardButton button, SeenBox &seen)
{
    QTimer::singleShot(0, [&seen, button] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no message box open";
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
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.text, "File not found: /home/ann/<b>bold</b>.txt");
}

TEST(QtMessageBox, AQuestionIsAnsweredWithTheButtonClicked)
{
    QtMessageBox messages(nullptr);
    SeenBox seen;
    answerNextBox(QMessageBox::No, seen);
    EXPECT_EQ(messages.showMessage("<i>Open</i>?", IMessageBox::YesNo, "Kestrand"), IMessageBox::No);
    EXPECT_EQ(seen.format, Qt::PlainText);
    answerNextBox(QMessageBox::Yes, seen);
    EXPECT_EQ(messages.showMessage("<i>Open</i>?", IMessageBox::YesNo, "Kestrand"), IMessageBox::Yes);
}
} // namespace
