/*
 * Checks how QtFileDialog turns the pipe-separated filters into Qt name filters, and how its open
 * and save dialogs behave. Each dialog test first queues whenTheDialogOpens, then calls showOpen
 * or showSave. That call blocks in the modal dialog, and the queued callback runs there to read or
 * fill the dialog and close it.
 */
#include "fakes/tempfolder.h"
#include "qt/qtfiledialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {
// The filters exactly as the commands hand them to the dialog.
const std::string AddFilesFilter = "All Files (*.*)|*.*|";
// Pairs of description and patterns, separated by "|", with a trailing "|".
const std::string SaveFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|";

// Runs while the next modal file dialog is open, then closes it (accepted when the callback says so).
void whenTheDialogOpens(std::function<bool(QFileDialog &)> act)
{
    // A zero-delay timer runs only once the dialog's own event loop turns, so it must be queued
    // before the call that opens the dialog.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no file dialog open";
        // Through QDialog: the file dialog keeps its own accept() protected.
        QDialog *asDialog = dialog;
        // The callback's return value decides whether the dialog is accepted or rejected.
        if (act(*dialog))
            asDialog->accept();
        else
            asDialog->reject();
    });
}

struct FilterCase
{
    const char *name;
    std::string filter;
    QString qtFilter;
};

void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

class QtFileDialogFilter : public ::testing::TestWithParam<FilterCase>
{
};

// Patterns lose their ";" separators, "*.*" becomes "*", and pairs are joined with ";;". For
// example, "Mixed (*.doc;*.*)|*.doc;*.*|" becomes "Mixed (*.doc *)".
TEST_P(QtFileDialogFilter, BecomesQtsFilterWithEveryNameMatchedByAStar)
{
    EXPECT_EQ(QtFileDialog::toQtFilter(GetParam().filter).toStdString(), GetParam().qtFilter.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Filters, QtFileDialogFilter,
    ::testing::Values(FilterCase{"add_files", AddFilesFilter, "All Files (*)"},
                      FilterCase{"save", SaveFilter, "Text Files (*.txt);;All Files (*)"},
                      FilterCase{"description_without_patterns", "Texts|*.txt;*.log|", "Texts (*.txt *.log)"},
                      FilterCase{"star_dot_star_among_others", "Mixed (*.doc;*.*)|*.doc;*.*|", "Mixed (*.doc *)"}),
    [](const ::testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.name); });

TEST(QtFileDialog, TheAddFilesDialogListsNamesWithoutADot)
{
    QStringList handed;
    whenTheDialogOpens([&](QFileDialog &dialog) {
        handed = dialog.nameFilters();
        // Returning false cancels, so showOpen must give an empty list.
        return false;
    });
    QtFileDialog files(nullptr);
    EXPECT_TRUE(files.showOpen({{}, "Add File(s)", AddFilesFilter}).empty());
    EXPECT_EQ(handed.join(";;").toStdString(), "All Files (*)");
}

struct SaveCase
{
    const char *name;
    std::string typed;
    std::string saved;
};

void PrintTo(const SaveCase &c, std::ostream *os)
{
    *os << c.name;
}

class QtFileDialogSave : public ::testing::TestWithParam<SaveCase>
{
};

TEST_P(QtFileDialogSave, ANameWithoutSuffixGetsTheTextSuffix)
{
    TempFolder folder;
    // The folder "v1.2" has a dot, so the "dot_in_a_folder_only" case can show that only the last
    // path part counts as a suffix.
    folder.makeFolder("v1.2");
    QStringList handed;
    whenTheDialogOpens([&](QFileDialog &dialog) {
        handed = dialog.nameFilters();
        dialog.selectFile(QString::fromStdString(folder.file(GetParam().typed)));
        return true;
    });
    QtFileDialog files(nullptr);
    // In "bare_name", the typed "results" comes back as "results.txt". In "own_suffix",
    // "results.csv" is kept as it is.
    EXPECT_EQ(files.showSave({{}, "Save", SaveFilter}), folder.file(GetParam().saved));
    EXPECT_EQ(handed.join(";;").toStdString(), "Text Files (*.txt);;All Files (*)");
}

INSTANTIATE_TEST_SUITE_P(Names, QtFileDialogSave,
                         ::testing::Values(SaveCase{"bare_name", "results", "results.txt"},
                                           SaveCase{"own_suffix", "results.csv", "results.csv"},
                                           SaveCase{"text_suffix", "results.txt", "results.txt"},
                                           SaveCase{"dot_in_a_folder_only", "v1.2/results", "v1.2/results.txt"}),
                         [](const ::testing::TestParamInfo<SaveCase> &info) { return std::string(info.param.name); });

TEST(QtFileDialog, ACancelledSaveIsEmpty)
{
    // Rejecting the dialog makes showSave return empty text.
    whenTheDialogOpens([](QFileDialog &) { return false; });
    QtFileDialog files(nullptr);
    EXPECT_EQ(files.showSave({{}, "Save", SaveFilter}), "");
}
} // namespace
