#include "partial/splitinputs.h"

#include "core/numberedprocedure.h"
#include "input/inputfile.h"
#include "platform/filesystem.h"

SplitInputs::SplitInputs(const std::vector<std::string> &paths, NumberedProcedure &procedure, int step)
{
    for (const std::string &path : paths) {
        // No path: the list could not give it, which was reported already.
        if (path.empty()) {
            m_sizes.push_back(0);
            m_failed.push_back(true);
            continue;
        }
        if (path == "-") {
            m_refusal = Refusal{Refusal::StandardInput, path};
            return;
        }
        // Asked before opening: a FIFO or a device is refused for what it is, not reported as a failure to read.
        if (FileSystem::fileExists(path) && !FileSystem::isExistingFile(path)) {
            m_refusal = Refusal{Refusal::NotPlain, path};
            return;
        }
        std::uint64_t size = 0;
        bool compressed = false;
        const bool opened = procedure.run(step, [&] {
            const InputFile file(path);
            compressed = file.sequential();
            size = file.identity().size;
        });
        if (compressed) {
            m_refusal = Refusal{Refusal::Compressed, path};
            return;
        }
        m_sizes.push_back(size);
        m_failed.push_back(!opened);
    }
}
