// A run in the window against the same run of kestrand-pick: the window's run (its status line, its passes of the
// real event loop, the results list with a shown view) should cost little beyond the engine's. Each case runs once
// to warm the page cache, then the two take turns; the median wall times are printed as
// "case<TAB>window seconds<TAB>kestrand-pick seconds<TAB>ratio".
//
//   kestrand_window_run_bench KESTRAND_PICK BIG_FILE [RUNS]

#include "app/mainwindow.h"
#include "app/pickcontrols.h"
#include "fakes/fakeservices.h"
#include "qt/qteventpump.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Case
{
    const char *name;
    int option; // 1..4, as the window numbers its modes
    int picks;
    bool sources;
    int copies; // how often the big file is listed
    std::vector<std::string> pickArguments;
};

double seconds(const std::function<void()> &work)
{
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The program's own window, over scripted dialogs but the real event loop.
class BenchWindow : public MainWindow
{
public:
    explicit BenchWindow(FakeServices &fakes) : MainWindow(fakes.services, "/nonexistent-program-folder") {}

protected:
    void buildSampleCatalogue() override {}
    void endProgram() override {}
};

double runInWindow(const Case &c, const std::string &big)
{
    FakeServices fakes;
    QtEventPump pump;
    fakes.services.pump = &pump;
    BenchWindow window(fakes);
    window.formLoad();
    window.show();
    QCoreApplication::processEvents();
    window.chooseOption(c.option);
    const_cast<QSpinBox *>(window.pickControls().countBox())->setValue(c.picks);
    window.pickControls().sourceBox()->setChecked(c.sources);
    for (int i = 0; i < c.copies; ++i)
        window.fileList().append(big);
    const double taken = seconds([&] {
        window.startExtraction();
        // The rows are shown once the view laid them out.
        QCoreApplication::processEvents();
    });
    if (window.resultList().count() == 0)
        std::fprintf(stderr, "%s: the window's run gave no rows\n", c.name);
    return taken;
}

double runPick(const Case &c, const std::string &pick, const std::string &big)
{
    std::vector<std::string> arguments{pick};
    arguments.insert(arguments.end(), c.pickArguments.begin(), c.pickArguments.end());
    for (int i = 0; i < c.copies; ++i)
        arguments.push_back(big);
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return seconds([&] {
        const pid_t child = ::fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::fprintf(stderr, "kestrand-pick failed\n");
    });
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: kestrand_window_run_bench KESTRAND_PICK BIG_FILE [RUNS]\n");
        return 2;
    }
    const std::string pick = argv[1];
    const std::string big = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const Case cases[] = {
        {"line-each", 1, 1, false, 1, {"-m", "line-each"}},
        {"word-all", 4, 1, false, 1, {"-m", "word-all"}},
        {"100,000 rows with sources", 1, 50000, true, 2, {"-m", "line-each", "-n", "50000", "--with-source"}},
    };
    for (const Case &c : cases) {
        runInWindow(c, big);
        runPick(c, pick, big);
        std::vector<double> window, command;
        for (int i = 0; i < runs; ++i) {
            window.push_back(runInWindow(c, big));
            command.push_back(runPick(c, pick, big));
        }
        const double w = median(window);
        const double p = median(command);
        std::printf("%s\t%.3f\t%.3f\t%.2f\n", c.name, w, p, w / p);
        std::fflush(stdout);
    }
    return 0;
}
