/*
 * Drives a NumberedProcedure through four numbered statements. run executes each lambda, and a
 * thrown Failure or std::bad_alloc is reported through the MessageBoxErrorReport with its line and
 * counted, while later statements still run.
 */
#include "core/failure.h"
#include "core/numberedprocedure.h"
#include "fakes/fakemessagebox.h"
#include "platform/messageboxerrorreport.h"

#include <gtest/gtest.h>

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
        // Never reached: the throw leaves the lambda first, so value stays 1.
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
    // rfind from position 0 tests for a prefix, so a std::bad_alloc must be reported with Out of
    // memory as its description.
    EXPECT_EQ(messages.shown[1].text.rfind("Out of memory\r\n", 0), 0u);
    EXPECT_EQ(procedure.failures(), 2);
}
