#include "fakes/tempfolder.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {
const QString BuiltProgram = QStringLiteral(KESTRAND_PROGRAM_DIR "/kestrand");

std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct EndingSignal
{
    const char *name;
    int number;
};

// The real program's window, on the offscreen platform, ended by each signal a session, a terminal or a kill sends.
TEST(EndingSignals, CloseTheWindowAsTheUserWouldWithStatusZeroAndTheSettingsKept)
{
    for (const EndingSignal &ending : {EndingSignal{"SIGTERM", SIGTERM}, EndingSignal{"SIGINT", SIGINT},
                                       EndingSignal{"SIGHUP", SIGHUP}}) {
        SCOPED_TRACE(ending.name);
        TempFolder config;
        // A returning user's third mode, stored as a digit: start-up stores it again in its text form, which
        // tells that the window stands and its settings were written.
        const std::string settings =
            config.write("Varnowe.ini", "[Kestrand]\nOption1=0\nOption2=0\nOption3=1\nOption4=0\nSnapshot=e2e\n");
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.path()));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(BuiltProgram, {});
        ASSERT_TRUE(program.waitForStarted(-1));
        // Polled until start-up has written them (or the program ended on its own).
        while (readFile(settings).find("Option3=True") == std::string::npos && !program.waitForFinished(20)) {
        }
        ASSERT_EQ(program.state(), QProcess::Running) << program.readAll().toStdString();

        ASSERT_EQ(::kill(pid_t(program.processId()), ending.number), 0);
        ASSERT_TRUE(program.waitForFinished(-1));
        const std::string output = program.readAll().toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(program.exitCode(), 0) << output;
        const std::string stored = readFile(settings);
        for (const char *expected : {"Option1=False", "Option2=False", "Option3=True", "Option4=False", "Snapshot=e2e"})
            EXPECT_NE(stored.find(expected), std::string::npos) << expected << " in:\n" << stored;
    }
}
} // namespace
