/*
 * Checks two routes for names given on the command line. CommandLine::paths turns each argument
 * after the program's name into an absolute path against a given current folder. Form1 takes named
 * files and folders into its file list just as a drop would, but only once the event loop runs.
 * Each ArgumentCase pairs its arguments with the expected paths, and the case's name becomes the
 * test's name.
 */
#include "app/commandline.h"
#include "app/form1harness.h"
#include "fakes/tempfolder.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {
struct ArgumentCase
{
    const char *name;
    std::vector<const char *> arguments; // after the program's name
    const char *currentFolder;
    std::vector<std::string> paths;
};

// Lets gtest print a failing case by its name rather than by its raw fields.
void PrintTo(const ArgumentCase &c, std::ostream *os)
{
    *os << c.name;
}

class CommandLinePaths : public ::testing::TestWithParam<ArgumentCase>
{
};

TEST_P(CommandLinePaths, AreTheNamesGivenTakenFromTheCurrentFolder)
{
    const ArgumentCase &c = GetParam();
    // argv begins with a program name, as a real command line does, so each case lists only what
    // follows it.
    std::vector<const char *> argv = {"kestrand"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(CommandLine::paths(int(argv.size()), argv.data(), c.currentFolder), c.paths);
}

// The cases expect these results. Empty names are dropped. "." and "./" give the folder without a
// trailing slash. ".." is kept unresolved. The bytes of a name pass through as given.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLinePaths,
    ::testing::Values(
        ArgumentCase{"none", {}, "/home/u", {}},
        ArgumentCase{"absolute_kept_in_order", {"/b/two.txt", "/a/one.txt"}, "/home/u", {"/b/two.txt", "/a/one.txt"}},
        ArgumentCase{"relative_from_the_current_folder",
                     {"notes.txt", "texts/", "./quotes.txt", ".//x/y.txt"},
                     "/home/u",
                     {"/home/u/notes.txt", "/home/u/texts/", "/home/u/quotes.txt", "/home/u/x/y.txt"}},
        ArgumentCase{"dot_is_the_current_folder", {".", "./"}, "/home/u", {"/home/u", "/home/u"}},
        ArgumentCase{"dot_dot_left_to_the_file_system", {"../up.txt"}, "/home/u", {"/home/u/../up.txt"}},
        ArgumentCase{"from_the_root", {"etc.txt"}, "/", {"/etc.txt"}},
        ArgumentCase{"empty_names_nothing", {"", "a"}, "/w", {"/w/a"}},
        ArgumentCase{"bytes_as_given", {"caf\xc3\xa9 \xff.txt"}, "/w", {"/w/caf\xc3\xa9 \xff.txt"}}),
    [](const ::testing::TestParamInfo<ArgumentCase> &info) { return std::string(info.param.name); });

TEST(Form1CommandLine, NamedFilesAndFoldersAreListedAsADropListsThem)
{
    TempFolder folder;
    const std::string single = folder.write("single.txt", "1");
    const std::string tree = folder.path() + "/tree";
    const std::string inner = folder.write("tree/b.log", "2");
    const std::string first = folder.write("tree/A.txt", "3");
    // The hidden file is expected to be left out of the list.
    folder.write("tree/.hidden", "4");
    // A path that does not exist is still listed, at its place in the given order.
    const std::string missing = folder.path() + "/gone.txt";

    FakeServices fakes;
    TestForm1 form(fakes);
    form.formLoad();
    form.show();
    form.addCommandLinePaths({single, tree, missing});
    // addCommandLinePaths defers the work, so the list must still be empty before events are
    // processed.
    EXPECT_EQ(form.fileList().count(), 0) << "taken in once the event loop runs";
    QCoreApplication::processEvents();

    // The folder's files follow the single file, A.txt before b.log, and the hidden one is left
    // out.
    EXPECT_EQ(form.fileList().snapshot(), (std::vector<std::string>{single, first, inner, missing}));
    FakeServices dropFakes;
    TestForm1 dropped(dropFakes);
    // A drop of the same paths on a second window must give the same list.
    dropped.dropPaths({single, tree, missing});
    EXPECT_EQ(dropped.fileList().snapshot(), form.fileList().snapshot());
    EXPECT_TRUE(fakes.messages.shown.empty());
}
} // namespace
