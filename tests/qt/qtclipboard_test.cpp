/*
 * Checks that one Latin-1 line in a clipboard text is converted alone, and the UTF-8 lines around
 * it are kept.
 */
#include "qt/qtclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <string>

TEST(QtClipboard, OneRowThatIsNoUtf8LeavesTheOtherRowsReadable)
{
    QtClipboard clipboard;
    ASSERT_TRUE(clipboard.setText("na\xC3\xAFve\r\ncaf\xE9\r\n\xC3\xA9t\xC3\xA9\r\n"));
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
              "na\xC3\xAFve\r\ncaf\xC3\xA9\r\n\xC3\xA9t\xC3\xA9\r\n");
}
