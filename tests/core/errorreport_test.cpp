/*
 * Checks the text ErrorReport::buildMessage composes from a procedure name, a line number and a
 * description, and that MessageBoxErrorReport shows exactly one exclamation-styled box titled
 * Application Error.
 */
#include "fakes/fakemessagebox.h"
#include "platform/messageboxerrorreport.h"

#include <gtest/gtest.h>

TEST(ErrorReport, BuildsTheMessageCharacterForCharacter)
{
    // The procedure text brings its own trailing space before "at line", and the description comes
    // first, then CRLF, then two bare carriage returns before the closing request.
    EXPECT_EQ(ErrorReport::buildMessage("in Kestrand2021/08/31.Form1.PushButton7_Click ", 118, "File not found"),
              "File not found\r\nin Kestrand2021/08/31.Form1.PushButton7_Click at line 118\r\r"
              "Please email screenshot of this message to support@kestrand.org");
}

TEST(ErrorReport, ShowsAWarningCaptionedApplicationError)
{
    FakeMessageBox messages;
    MessageBoxErrorReport report(messages);
    report.reportError("in X.Y.Z ", 100, "Boom");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].style, IMessageBox::Exclamation);
    EXPECT_EQ(messages.shown[0].title, "Application Error");
}

TEST(ErrorReport, SpellsOutTheBytesOfAFileNameThatIsNotUtf8)
{
    EXPECT_EQ(ErrorReport::buildMessage("in X.Y.Z ", 100, "File not found: caf\xe9 \xc3\xa9.txt"),
              "File not found: caf\\xe9 \xc3\xa9.txt\r\nin X.Y.Z at line 100\r\r"
              "Please email screenshot of this message to support@kestrand.org");
}
