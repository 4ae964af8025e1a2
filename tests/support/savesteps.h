#pragma once

#include "support/pickprocess.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// Runs of kestrand-pick ended at each step of what they save in one folder (support/stepkiller.cpp, preloaded):
// a step is a call that changes a file there (write, sync, rename, remove, close). A save is run whole once to
// learn its steps and then, from the same start every time, once ended at each of them, as kill -9 or a power cut
// would end it; the test checks what each ended run left and what the next run makes of it.
class SaveSteps
{
public:
    // A counted call as the run made it: "rename FROM TO", "write", ...
    struct Step
    {
        std::string call;
        std::string path;  // for the calls that name paths
        std::string other; // the second path of a rename or link
    };

    // The folder's files by name (below it too, as "sub/name"), with their bytes.
    using Snapshot = std::map<std::string, std::string>;

    // folder: where the counted calls happen (made when missing); the journal and tally go beside it.
    explicit SaveSteps(std::string folder);

    // The environment for a run ended just before its step endAt (0: not ended), added to extra.
    std::vector<std::string> environment(int endAt, std::vector<std::string> extra = {}) const;

    // Runs arguments whole with setup's environment and the seam; returns its steps.
    std::vector<Step> runWhole(const std::vector<std::string> &arguments, const PickSetup &setup) const;
    // Runs arguments ended at step endAt.
    PickOutcome runEndedAt(int endAt, const std::vector<std::string> &arguments, const PickSetup &setup) const;

    // The step (counted from 1) that renames a file onto target; 0 when none does.
    static int renameOnto(const std::vector<Step> &steps, const std::string &target);

    Snapshot snapshot() const;
    // Puts the folder back as snapshot had it.
    void restore(const Snapshot &snapshot) const;
    // The files a whole run renamed into place: what it saves.
    static std::vector<std::string> renamedOnto(const std::vector<Step> &steps);
    // The names of snapshot's files that begin with a dot: what saves left beside their files.
    static std::vector<std::string> leftovers(const Snapshot &snapshot);
    const std::string &folder() const { return m_folder; }

private:
    std::string m_folder;
    std::string m_journal;
    std::string m_tally;
};
