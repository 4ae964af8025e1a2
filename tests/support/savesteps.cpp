/*
 * Runs kestrand-pick with the step-killing library preloaded. Its settings go in through
 * environment variables, and the journal and tally it writes beside the folder are read back.
 * runWhole clears both files, runs to the end and turns the journal into Steps. It gives an empty
 * list when the exit code is nonzero, the numbering breaks or the tally disagrees. runEndedAt
 * reruns with an end step set. snapshot and restore copy the folder's regular files to and from a
 * name-to-bytes map, so each ended run can start from the same state.
 */
#include "support/savesteps.h"

#include <algorithm>
#include <fstream>
#include <filesystem>
#include <link.h>
#include <sstream>
#include <utility>

namespace {

// A sanitizer's runtime must come before any other preloaded library: the seam goes after it when the tests (and
// with them the tool) are built with one.
int findSanitizerRuntime(dl_phdr_info *info, std::size_t, void *found)
{
    // dlpi_name may be null and is then treated as an empty name.
    const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    if (name.find("libasan.so") != std::string::npos)
        *static_cast<std::string *>(found) = name;
    // Returning 0 keeps the iteration going over every loaded object, so the last matching name is
    // the one kept.
    return 0;
}

std::string preloadList()
{
    std::string runtime;
    dl_iterate_phdr(findSanitizerRuntime, &runtime);
    // With a runtime found, the list is that runtime, a colon, then the seam's path; without one,
    // it is the seam's path alone.
    return (runtime.empty() ? "" : runtime + ":") + KESTRAND_STEPKILLER_PATH;
}

std::string readText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// The journal and tally sit beside the folder, not inside it. Their calls are not counted, and
// snapshot does not pick them up.
SaveSteps::SaveSteps(std::string folder)
    : m_folder(std::move(folder)), m_journal(m_folder + ".journal"), m_tally(m_folder + ".tally")
{
    std::filesystem::create_directories(m_folder);
}

// Entries are appended after the caller's own, and an endAt of 0 leaves the run unended.
std::vector<std::string> SaveSteps::environment(int endAt, std::vector<std::string> extra) const
{
    extra.push_back("LD_PRELOAD=" + preloadList());
    extra.push_back("KESTRAND_STEPS_FOLDER=" + m_folder);
    extra.push_back("KESTRAND_STEPS_END_AT=" + std::to_string(endAt));
    extra.push_back("KESTRAND_STEPS_TALLY=" + m_tally);
    extra.push_back("KESTRAND_STEPS_JOURNAL=" + m_journal);
    return extra;
}

std::vector<SaveSteps::Step> SaveSteps::runWhole(const std::vector<std::string> &arguments,
                                                 const PickSetup &setup) const
{
    // The journal is opened for appending, so both files are cleared first. The journal then holds
    // only this run's lines, and an old tally cannot pass the check below.
    std::filesystem::remove(m_journal);
    std::filesystem::remove(m_tally);
    PickSetup whole = setup;
    whole.environment = environment(0, setup.environment);
    const PickOutcome outcome = PickProcess::run(arguments, whole);
    std::vector<Step> steps;
    if (outcome.exitCode != 0)
        return steps;
    std::istringstream journal(readText(m_journal));
    for (std::string line; std::getline(journal, line);) {
        std::istringstream words(line);
        std::size_t number = 0;
        Step step;
        // Fields are read by whitespace; those a line lacks stay empty, so "3 write" leaves path
        // and other empty.
        words >> number >> step.call >> step.path >> step.other;
        // Line numbers must run 1, 2, 3 in order; any gap or repeat rejects the whole journal.
        if (number != steps.size() + 1)
            return {};
        steps.push_back(step);
    }
    // The tally counts at the end what the journal noted one by one: the two agree or the seam missed a call.
    if (std::stoul("0" + readText(m_tally)) != steps.size())
        return {};
    return steps;
}

PickOutcome SaveSteps::runEndedAt(int endAt, const std::vector<std::string> &arguments, const PickSetup &setup) const
{
    PickSetup ended = setup;
    ended.environment = environment(endAt, setup.environment);
    return PickProcess::run(arguments, ended);
}

int SaveSteps::renameOnto(const std::vector<Step> &steps, const std::string &target)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // rename, renameat and renameat2 all start with "rename"; the target must match the
        // recorded path exactly.
        if (steps[i].call.rfind("rename", 0) == 0 && steps[i].other == target)
            return int(i + 1);
    }
    return 0;
}

SaveSteps::Snapshot SaveSteps::snapshot() const
{
    Snapshot files;
    // Only regular files are kept, so an empty subfolder is lost once restore rebuilds the folder.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(m_folder)) {
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), m_folder).string()] = readText(entry.path().string());
    }
    return files;
}

void SaveSteps::restore(const Snapshot &snapshot) const
{
    // Wiping first removes any file the ended run created that the snapshot lacks.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    for (const auto &[name, bytes] : snapshot) {
        const std::filesystem::path path = std::filesystem::path(m_folder) / name;
        // Nested names need their subfolders made before the file can be written.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
}

std::vector<std::string> SaveSteps::renamedOnto(const std::vector<Step> &steps)
{
    std::vector<std::string> targets;
    for (const Step &step : steps) {
        // Each target is listed once, in the order of its first rename.
        if (step.call.rfind("rename", 0) == 0 && std::find(targets.begin(), targets.end(), step.other) == targets.end())
            targets.push_back(step.other);
    }
    return targets;
}

std::vector<std::string> SaveSteps::leftovers(const Snapshot &snapshot)
{
    std::vector<std::string> left;
    for (const auto &[name, bytes] : snapshot) {
        // Only the file's own name is checked, so "sub/.tmp" counts and ".d/file" does not.
        if (std::filesystem::path(name).filename().string().front() == '.')
            left.push_back(name);
    }
    return left;
}
