#include "core/failure.h"
#include "fakes/fakeservices.h"
#include "fakes/tempfolder.h"
#include "platform/replacingtextfile.h"
#include "results/recordingreport.h"
#include "results/resultlist.h"
#include "results/savealignedcommand.h"
#include "results/savecommacommand.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Whatever stops a save - a full disk, a file-size limit, an I/O error, a signal - every name of the target shows
// either its old bytes or the whole new text, and nothing is left beside it or among the program's backups.
namespace {

using Stage = ReplacingTextFile::Stage;

enum class Fault { SizeLimit, ErrorInNewText, ErrorIntoTarget, Interrupt, Terminate, HangUp, Kill };

// A real file whose writes go wrong at one stage, as a failing disk or a signal would make them.
class FaultyTextFile : public ReplacingTextFile
{
public:
    // A signal comes as the first new bytes reach signalStage: the target itself when it is written in place,
    // else the file renamed over it.
    FaultyTextFile(const std::string &path, Fault fault, Stage signalStage)
        : ReplacingTextFile(path), m_fault(fault), m_signalStage(signalStage)
    {
    }

protected:
    bool writeBlock(Stage stage, int fd, std::string_view bytes, off_t offset) override
    {
        if (m_fired || !hits(stage))
            return ReplacingTextFile::writeBlock(stage, fd, bytes, offset);
        m_fired = true;
        // Half of the block lands first, so that a copy undone too little shows.
        const std::string_view half = bytes.substr(0, bytes.size() / 2);
        ReplacingTextFile::writeBlock(stage, fd, half, offset);
        if (const int signal = signalOf(m_fault)) {
            ::raise(signal);
            return ReplacingTextFile::writeBlock(stage, fd, bytes.substr(half.size()),
                                                 offset < 0 ? offset : offset + off_t(half.size()));
        }
        errno = EIO;
        return false;
    }

private:
    static int signalOf(Fault fault)
    {
        const std::map<Fault, int> signals{
            {Fault::Interrupt, SIGINT}, {Fault::Terminate, SIGTERM}, {Fault::HangUp, SIGHUP}, {Fault::Kill, SIGKILL}};
        const auto found = signals.find(fault);
        return found == signals.end() ? 0 : found->second;
    }
    bool hits(Stage stage) const
    {
        if (m_fault == Fault::ErrorInNewText)
            return stage == Stage::NewText;
        if (m_fault == Fault::ErrorIntoTarget)
            return stage == Stage::IntoTarget;
        return signalOf(m_fault) && stage == m_signalStage;
    }

    Fault m_fault;
    Stage m_signalStage;
    bool m_fired = false;
};

std::string newText()
{
    std::string text;
    for (int i = 0; text.size() < 300 * 1024; ++i)
        text += "new row " + std::to_string(i) + "\r\n";
    return text;
}

struct Ending
{
    bool bySignal = false;
    int code = 0; // the exit status, or the signal
};

// Saves the new text through a faulty file in a child process, so that signals and limits end only the child.
Ending saveInChild(const std::string &path, Fault fault, bool inPlace, const std::string &stateFolder)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_STATE_HOME", stateFolder.c_str(), 1);
        ReplacingTextFile::removeUnfinishedFileOnEndingSignals();
        if (fault == Fault::SizeLimit) {
            const rlimit limit{64 * 1024, 64 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        try {
            FaultyTextFile file(path, fault, inPlace ? Stage::IntoTarget : Stage::NewText);
            file.create();
            const std::string text = newText();
            for (std::size_t at = 0; at < text.size(); at += 10000)
                file.write(std::string_view(text).substr(at, 10000));
            file.commit();
        } catch (const Failure &) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? Ending{true, WTERMSIG(status)} : Ending{false, WEXITSTATUS(status)};
}

// The names in folder and below it; only files when filesOnly.
std::vector<std::string> entriesOf(const std::string &folder, bool filesOnly = false)
{
    std::vector<std::string> names;
    if (std::filesystem::exists(folder))
        for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
            if (!filesOnly || !entry.is_directory())
                names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

struct Target
{
    const char *kind;
    bool inPlace;                                 // the new text is copied into the file
    std::function<void(const TempFolder &)> make; // lays out out.txt and its other names, if any
    std::vector<std::string> names;               // every name the text is read back under
};

const std::string OldText = "the old text\nthat must survive\n";

std::vector<Target> targetsAsRoot()
{
    std::vector<Target> targets{
        {"new file", false, [](const TempFolder &) {}, {"out.txt"}},
        {"lone file, replaced", false, [](const TempFolder &f) { f.write("out.txt", OldText); }, {"out.txt"}},
        {"hard-linked file",
         true,
         [](const TempFolder &f) {
             f.write("out.txt", OldText);
             std::filesystem::create_hard_link(f.file("out.txt"), f.file("other name.txt"));
         },
         {"out.txt", "other name.txt"}},
        {"symbolic link to a file yet to be made",
         false,
         [](const TempFolder &f) { std::filesystem::create_symlink("made.txt", f.file("out.txt")); },
         {"made.txt"}},
    };
    if (::geteuid() == 0)
        targets.push_back({"file of another owner",
                           true,
                           [](const TempFolder &f) {
                               f.write("out.txt", OldText);
                               (void)::chown(f.file("out.txt").c_str(), 65534, 65534);
                           },
                           {"out.txt"}});
    return targets;
}

// What each name must hold after the fault, or nullopt when the name must not exist.
std::optional<std::string> expectedText(const Target &target, Fault fault, const std::string &name,
                                        const TempFolder &before)
{
    const bool existed = std::filesystem::exists(before.file(name));
    const bool takesNew = fault == Fault::ErrorIntoTarget ? !target.inPlace
                          : (fault == Fault::Interrupt || fault == Fault::Terminate || fault == Fault::HangUp)
                              ? target.inPlace
                              : false;
    if (takesNew)
        return newText();
    return existed ? std::optional<std::string>(TempFolder::read(before.file(name))) : std::nullopt;
}

void checkEveryFault(const std::vector<Target> &targets, const std::function<void(const std::string &)> &prepare)
{
    for (const Target &target : targets) {
        for (const Fault fault : {Fault::SizeLimit, Fault::ErrorInNewText, Fault::ErrorIntoTarget, Fault::Interrupt,
                                  Fault::Terminate, Fault::HangUp}) {
            const std::string label = std::string(target.kind) + ", fault " + std::to_string(int(fault));
            TempFolder folder;
            TempFolder state;
            target.make(folder);
            TempFolder snapshot; // the names' texts before the save
            for (const std::string &name : target.names)
                if (std::filesystem::exists(folder.file(name)))
                    snapshot.write(name, TempFolder::read(folder.file(name)));
            const auto entries = entriesOf(folder.path());
            prepare(folder.path());
            saveInChild(folder.file("out.txt"), fault, target.inPlace, state.path());
            ::chmod(folder.path().c_str(), 0700);
            for (const std::string &name : target.names) {
                const auto expected = expectedText(target, fault, name, snapshot);
                ASSERT_EQ(std::filesystem::exists(folder.file(name)), expected.has_value()) << label << ": " << name;
                if (expected) {
                    const std::string text = TempFolder::read(folder.file(name));
                    EXPECT_TRUE(text == *expected) << label << ": " << name << " holds " << text.size() << " bytes ("
                                                   << text.substr(0, 20) << "...), not " << expected->size();
                }
            }
            auto after = entriesOf(folder.path());
            auto wanted = entries;
            if (!target.inPlace && expectedText(target, fault, target.names[0], snapshot) &&
                entries.size() < after.size())
                wanted = after; // a new file that was made whole is the one entry added
            EXPECT_EQ(after, wanted) << label << ": nothing is left beside the target";
            EXPECT_EQ(entriesOf(state.path(), true), std::vector<std::string>{}) << label << ": no backup is left";
        }
    }
}

} // namespace

TEST(WholeOrUntouched, EveryTargetKeepsItsOldTextOrTakesTheWholeNewOneWhateverStopsTheSave)
{
    checkEveryFault(targetsAsRoot(), [](const std::string &) {});
}

TEST(WholeOrUntouchedUnprivileged, AFileInAFolderThatCannotBeWrittenIsNeverLeftHalfWritten)
{
    ASSERT_NE(::geteuid(), 0u) << "run through tests/support/run-unprivileged.sh";
    const std::vector<Target> targets{
        {"file in a folder that cannot be written",
         true,
         [](const TempFolder &f) { f.write("out.txt", OldText); },
         {"out.txt"}},
    };
    checkEveryFault(targets, [](const std::string &folder) { ::chmod(folder.c_str(), 0555); });
}

TEST(WholeOrUntouched, AKillDuringTheCopyLeavesTheOldTextInTheBackup)
{
    TempFolder folder;
    TempFolder state;
    folder.write("out.txt", OldText);
    std::filesystem::create_hard_link(folder.file("out.txt"), folder.file("other name.txt"));
    const Ending ending = saveInChild(folder.file("out.txt"), Fault::Kill, true, state.path());
    EXPECT_TRUE(ending.bySignal);
    EXPECT_EQ(ending.code, SIGKILL);
    std::vector<std::string> backups;
    for (const std::string &name : entriesOf(folder.path()))
        if (name.rfind(".out.txt.old-", 0) == 0)
            backups.push_back(name);
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(TempFolder::read(folder.file(backups[0])), OldText);
}

namespace {
// Runs one of the window's save commands to path, answering Yes to the question whether to replace it.
template <typename Command> void saveFromTheWindow(const std::string &path, std::size_t rows)
{
    FakeServices fakes;
    RecordingReport report;
    ResultList results;
    results.setColumnCaption("Results");
    results.appendMany(std::vector<std::string>(rows, "a picked row of some length"));
    fakes.fileDialog.results = {path};
    fakes.messages.answers = {IMessageBox::Yes};
    Command(fakes.services, report, results, "in a test ").run();
}
} // namespace

TEST(WholeOrUntouched, TheWindowsSavesKeepAHardLinkedFileWholeWhenTheDiskFillsUp)
{
    const std::function<void(const std::string &, std::size_t)> saves[] = {saveFromTheWindow<SaveAlignedCommand>,
                                                                           saveFromTheWindow<SaveCommaCommand>};
    for (const auto &save : saves) {
        TempFolder folder;
        const std::string path = folder.write("out.txt", OldText);
        std::filesystem::create_hard_link(path, folder.file("other name.txt"));
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{64 * 1024, 64 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            save(path, 20000);
            ::_exit(0);
        }
        ::waitpid(child, nullptr, 0);
        EXPECT_EQ(TempFolder::read(path), OldText);
        EXPECT_EQ(TempFolder::read(folder.file("other name.txt")), OldText);
        EXPECT_EQ(entriesOf(folder.path()), (std::vector<std::string>{"other name.txt", "out.txt"}));

        save(path, 3); // and with room, both names show the whole new text
        EXPECT_EQ(TempFolder::read(folder.file("other name.txt")), TempFolder::read(path));
        EXPECT_NE(TempFolder::read(path), OldText);
    }
}
