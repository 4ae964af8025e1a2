#pragma once

#include "cli/partialrequest.h"

class FileList;
struct PartialSample;

// --merge: reads partials (files, '-' for standard input; one file may hold several, concatenated) and writes
// the rows a single run over all their lines would have drawn, or with --partial the merged partial again, so
// that merges can form a tree. A partial that is damaged, of another version or that does not fit the others is
// refused, naming its file, and nothing is written.
class MergeCommand
{
public:
    explicit MergeCommand(const PartialRequest &request);

    // Exit status: 0; 1 a partial unreadable, damaged or of another version, or the output failed; 2 a usage
    // error, partials that do not fit together or that do not fit the options given, or no partials.
    int run(const FileList &files);

private:
    // The options given that the partials must match, or why they do not.
    std::string checkOptions(const PartialSample &first) const;

    const PartialRequest &m_request;
};
