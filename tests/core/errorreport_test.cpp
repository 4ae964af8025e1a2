#include "core/failure.h"
#include "core/numberedprocedure.h"
#include "fakes/fakemessagebox.h"
#include "platform/messageboxerrorreport.h"

#include <gtest/gtest.h>

TEST(ErrorReport, BuildsTheMessageCharacterForCharacter)
{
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

TEST(NumberedProcedure, ReportsAFailedStatementAndGoesOnWithTheNext)
{
    FakeMessageBox messages;
    MessageBoxErrorReport report(messages);
    NumberedProcedure procedure(report, "in Kestrand2021/08/31.Form1.Form_Load ");
    int value = 1;
    std::vector<int> ran;
    procedure.run(100, [&] { ran.push_back(100); });
    const bool ok = procedure.run(102, [&] {
        throw Failure(Failure::FileNotFound, "File not found");
        value = 2;
    });
    procedure.run(104, [&] { ran.push_back(104); });
    procedure.run(106, [&] { throw std::bad_alloc(); });

    EXPECT_FALSE(ok);
    EXPECT_EQ(value, 1) << "a failed statement assigns nothing";
    EXPECT_EQ(ran, (std::vector<int>{100, 104}));
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_NE(messages.shown[0].text.find("\r\nin Kestrand2021/08/31.Form1.Form_Load at line 102\r\r"),
              std::string::npos);
    EXPECT_EQ(messages.shown[1].text.rfind("Out of memory\r\n", 0), 0u);
    EXPECT_EQ(procedure.failures(), 2);
}

TEST(ErrorReport, SpellsOutTheBytesOfAFileNameThatIsNotUtf8)
{
    EXPECT_EQ(ErrorReport::buildMessage("in X.Y.Z ", 100, "File not found: caf\xe9 \xc3\xa9.txt"),
              "File not found: caf\\xe9 \xc3\xa9.txt\r\nin X.Y.Z at line 100\r\r"
              "Please email screenshot of this message to support@kestrand.org");
}
