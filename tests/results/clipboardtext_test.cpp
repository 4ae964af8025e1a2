/*
 * Checks ClipboardText.copyTable. It empties the clipboard and then sets the text once, leaves the
 * clipboard alone for an empty table, and retries a busy clipboard up to 1000 attempts for each
 * step. FakeClipboard counts clears, sets and attempts, and FakeEventPump counts passes.
 */
#include "fakes/fakeclipboard.h"
#include "fakes/fakeeventpump.h"
#include "results/clipboardtext.h"
#include "results/listviewtable.h"

#include <gtest/gtest.h>

namespace {
const ListviewTable twoRows({"Results"}, {{"abc  "}, {"  de"}});
}

TEST(ClipboardText, EmptiesTheClipboardThenSetsTheTextOnce)
{
    FakeClipboard clipboard;
    FakeEventPump pump;
    ClipboardText(&clipboard, &pump).copyTable(twoRows);
    // Trailing spaces are dropped from "abc  ", leading spaces in "  de" are kept, and each row
    // ends in CRLF.
    EXPECT_EQ(clipboard.text, "abc\r\n  de\r\n");
    EXPECT_EQ(clipboard.clears, 1);
    EXPECT_EQ(clipboard.sets, 1);
    // Widths: 1 column x 2 rows; text: 2 rows plus 2 cells.
    EXPECT_EQ(pump.passes, 2 + 2 + 2);
}

TEST(ClipboardText, EmptyTableLeavesTheClipboardAlone)
{
    FakeClipboard clipboard;
    // The pump is null here, which this empty-table case accepts.
    ClipboardText(&clipboard, nullptr).copyTable(ListviewTable({"Results"}, {}));
    EXPECT_EQ(clipboard.text, "previous");
    // With no rows, neither emptying nor setting is even tried.
    EXPECT_EQ(clipboard.clearAttempts + clipboard.setAttempts, 0);
}

TEST(ClipboardText, BusyClipboardIsRetriedUpToAThousandAttempts)
{
    FakeClipboard busyAWhile;
    // 999 failures mean success on the 1000th attempt, so both steps reach exactly 1000 attempts.
    busyAWhile.failuresBeforeSuccess = 999;
    ClipboardText(&busyAWhile, nullptr).copyTable(twoRows);
    EXPECT_EQ(busyAWhile.clearAttempts, 1000);
    EXPECT_EQ(busyAWhile.setAttempts, 1000);
    EXPECT_EQ(busyAWhile.text, "abc\r\n  de\r\n");

    FakeClipboard alwaysBusy;
    alwaysBusy.alwaysFail = true;
    // A clipboard that is always busy makes both steps give up after 1000 attempts each, without
    // throwing and without changing the text.
    EXPECT_NO_THROW(ClipboardText(&alwaysBusy, nullptr).copyTable(twoRows));
    EXPECT_EQ(alwaysBusy.clearAttempts, 1000);
    EXPECT_EQ(alwaysBusy.setAttempts, 1000) << "setting is tried even when emptying gave up";
    EXPECT_EQ(alwaysBusy.text, "previous");
}
