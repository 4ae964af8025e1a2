/*
 * Checks the exact wording of kestrand-pick's messages. It covers inputs that cannot be opened,
 * usage errors that end with the hint to --help, failures of output, split, partial and compressed
 * files, and numeric options that are refused. Two helpers walk tables of cases. expectMessages
 * puts each bad path before a readable file and requires that file's line to still come out.
 * expectForms compares the whole of standard error against one expected text. TempFolder objects
 * only create the files; pick ignores the folder it is passed.
 */
#include "fakes/tempfolder.h"
#include "support/pickprocess.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Outcome = PickProcess::Outcome;

// The TempFolder parameter is unused, and each run gets PickProcess::run's default setup.
Outcome pick(const TempFolder &, const std::vector<std::string> &arguments)
{
    return PickProcess::run(arguments);
}

// One unreadable path and the message expected for it. name only labels a failing check.
struct MessageCase
{
    const char *name;
    std::string path;
    std::string message; // what follows "kestrand-pick: "
};

// Each case must exit 1 and still print "kept" from the readable file. Its standard error must be
// exactly one line, so no hint may follow a file failure.
void expectMessages(const TempFolder &scratch, const std::string &readable, const std::vector<MessageCase> &cases)
{
    for (const MessageCase &c : cases) {
        // The bad path goes first, to prove the run continues past it.
        const Outcome outcome = pick(scratch, {c.path, readable});
        EXPECT_EQ(outcome.exitCode, 1) << c.name;
        EXPECT_EQ(outcome.out, "kept\n") << c.name << ": the readable file still gives its row";
        EXPECT_EQ(outcome.err, "kestrand-pick: " + c.message + "\n") << c.name;
    }
}

} // namespace

// A file that cannot be read is named as head and grep name it: NAME: REASON, in the system's wording, with
// stray bytes of the name spelled out.
TEST(FileMessages, NameAFileThatCannotBeReadWithTheSystemsReason)
{
    TempFolder scratch;
    TempFolder inputs;
    const std::string readable = inputs.write("kept.txt", "kept\n");
    // Gives a folder where a file is expected, for the "Is a directory" case.
    inputs.makeFolder("folder");
    expectMessages(scratch, readable,
                   {{"missing file", inputs.file("none.txt"), inputs.file("none.txt") + ": No such file or directory"},
                    {"missing folder on the way", inputs.file("gone/none.txt"),
                     inputs.file("gone/none.txt") + ": No such file or directory"},
                    {"a file as a folder", readable + "/x", readable + "/x: Not a directory"},
                    {"a folder", inputs.file("folder"), inputs.file("folder") + ": Is a directory"},
                    {"stray byte in the name", inputs.file("bad\xff.txt"),
                     inputs.file("bad\\xff.txt") + ": No such file or directory"}});
}

TEST(UnprivilegedFileMessages, NameAFileThatMayNotBeRead)
{
    TempFolder scratch;
    TempFolder inputs;
    const std::string readable = inputs.write("kept.txt", "kept\n");
    const std::string locked = inputs.write("locked.txt", "secret\n");
    // chmod 0 removes every permission. ASSERT stops the test if that fails, since the expected
    // message would then be wrong.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    expectMessages(scratch, readable, {{"no read permission", locked, locked + ": Permission denied"}});
}

namespace {

// Follows every usage error (exit 2) and never follows a file failure (exit 1).
const std::string Hint = "Try 'kestrand-pick --help' for more information.\n";

struct FormCase
{
    const char *name;
    std::vector<std::string> arguments;
    int exitCode;
    // Compared whole, so any extra line or missing hint fails the case.
    std::string err; // all of standard error
};

// Checks only exit code and standard error; what reaches standard output is not examined.
void expectForms(const TempFolder &scratch, const std::vector<FormCase> &cases)
{
    for (const FormCase &c : cases) {
        const Outcome outcome = pick(scratch, c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(outcome.err, c.err) << c.name;
    }
}

} // namespace

// Every message has one of two forms: a usage error, followed by the hint to --help, or a file's failure as
// NAME: REASON, whether the file is an input, the output, a split input or a damaged compressed file.
TEST(MessageForms, UsageErrorsEndWithTheHintAndFileFailuresNameTheFile)
{
    TempFolder scratch;
    TempFolder inputs;
    const std::string readable = inputs.write("kept.txt", "kept\n");
    const std::string missing = inputs.file("none.txt");
    // The expected message for this 11-byte .gz file is that its compressed data ends early.
    const std::string cut = inputs.write("cut.gz", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03K", 11));
    const std::string usage = "kestrand-pick: ";
    // Cases expecting exit 2 end with Hint, and cases expecting exit 1 name a path and a reason.
    // /dev/full makes every write fail with ENOSPC. A missing partial to --merge also reports that
    // nothing was written.
    expectForms(
        scratch,
        {{"no files", {}, 2, usage + "No files added.\n" + Hint},
         {"no files for the decks", {"--deal-status"}, 2, usage + "No files added.\n" + Hint},
         {"no files for a partial", {"-m", "line-all", "--partial"}, 2, usage + "no files to read\n" + Hint},
         {"no partials", {"--merge"}, 2, usage + "--merge needs partials: files, or '-' for standard input\n" + Hint},
         {"split of standard input",
          {"-m", "line-all", "--split", "0/2", "-"},
          2,
          usage + "--split cannot cut standard input: only plain files can be split\n" + Hint},
         {"a merge does not repeat",
          {"--merge", "-r", readable},
          2,
          usage + "--merge writes the partials' lines as they were drawn; -r and --in-order do not apply\n" + Hint},
         {"a merge is of line-all partials",
          {"--merge", "-m", "word-each", readable},
          2,
          usage + "--merge combines partials of -m line-all runs; -m word-each does not apply\n" + Hint},
         {"full output device",
          {"-o", "/dev/full", readable},
          1,
          "kestrand-pick: /dev/full: No space left on device\n"},
         {"output in a missing folder",
          {"-o", inputs.file("gone/out.txt"), readable},
          1,
          "kestrand-pick: " + inputs.file("gone/out.txt") + ": No such file or directory\n"},
         {"missing split input",
          {"-m", "line-all", "--split", "0/2", missing},
          1,
          "kestrand-pick: " + missing + ": No such file or directory\n"},
         {"cut compressed file", {cut}, 1, "kestrand-pick: " + cut + ": the compressed data ends early\n"},
         {"missing input of a partial",
          {"-m", "line-all", "--partial", "--partition", "1", missing},
          1,
          "kestrand-pick: " + missing + ": No such file or directory\n"},
         {"missing partial",
          {"--merge", missing},
          1,
          "kestrand-pick: " + missing + ": No such file or directory; nothing was written\n"}});
}

// The usage and the version are output like any other: when they cannot be written, the program says so.
TEST(MessageForms, HelpAndVersionThatCannotBeWrittenFail)
{
    for (const char *option : {"--help", "--version"}) {
        // Standard output is sent to /dev/full, so printing the help or version text fails. The
        // message names "standard output", since there is no file path.
        const Outcome outcome = PickProcess::runShell(std::string("exec \"$1\" ") + option + " >/dev/full");
        EXPECT_EQ(outcome.exitCode, 1) << option;
        EXPECT_EQ(outcome.err, "kestrand-pick: standard output: No space left on device\n") << option;
    }
}

// -n, --seed, --prob, --split and --partition read their numbers one way: digits as typed, nothing around them,
// no sign, no hex, no exponent; --prob a plain decimal above 0 and at most 1.
TEST(MessageForms, EveryNumericOptionRefusesWhatIsNotAPlainNumber)
{
    TempFolder scratch;
    TempFolder inputs;
    const std::string readable = inputs.write("kept.txt", "kept\n");
    std::vector<FormCase> cases;
    // Builds one case per value: the options, the value, then a readable file. Each expects exit 2
    // and the message with the value quoted.
    const auto refuse = [&](const std::vector<std::string> &options, const std::vector<std::string> &values,
                            const std::string &message) {
        for (const std::string &value : values) {
            std::vector<std::string> arguments = options;
            arguments.push_back(value);
            arguments.push_back(readable);
            cases.push_back(
                {"refused value", arguments, 2, "kestrand-pick: " + message + ": '" + value + "'\n" + Hint});
        }
    };
    refuse({"-n"}, {"", " 3", "3 ", "+3", "-3", "0x10", "3.0", "1e2"}, "the count must be a whole number");
    // 18446744073709551616 is one past the largest 64-bit unsigned value, which the last line
    // shows is accepted.
    refuse({"--seed"}, {" 1", "1 ", "+1", "-1", "0x1", "18446744073709551616"},
           "the seed must be a whole number from 0 to 18446744073709551615");
    // 0 and 0.0 are refused because a probability must be above 0. 1.5 is refused for being above
    // 1. Signs, hex, exponents and a lone dot are refused as not plain decimals.
    refuse({"--prob"}, {" 0.5", "0.5 ", "+0.5", "-0.5", "0x1p-2", "1e-1", "0", "0.0", "1.5", "inf", "nan", ".", ""},
           "--prob takes a probability above 0 and at most 1");
    refuse({"-m", "line-all", "--split"}, {" 0/2", "0/2 ", "0/ 2", "+0/2", "0x0/2", "0/0", "2/2", "0/2/3", "1"},
           "--split takes I/N, whole numbers with 0 <= I < N");
    refuse({"-m", "line-all", "--partial", "--partition"}, {" 1", "-1", "0x1", "18446744073709551616"},
           "--partition takes a whole number");
    expectForms(scratch, cases);

    // Accepted forms include 1.0 and .5 with no leading zero.
    for (const std::string p : {"1", "1.0", "0.25", ".5", "0.000001"})
        EXPECT_EQ(pick(scratch, {"--prob", p, "-s", "1", readable}).exitCode, 0) << p;
    EXPECT_EQ(pick(scratch, {"--seed", "18446744073709551615", readable}).exitCode, 0);
}
