#pragma once

#include <string>

// The one named file a run has under way and must not leave behind (a replacement not yet renamed into place),
// kept where a signal handler can read it without locks, so that a run ended by Ctrl+C removes it.
class UnfinishedFile
{
public:
    // path is now the unfinished file, in place of any before it.
    static void note(const std::string &path);
    // There is none any more: the file was removed, or it is about to take its final place.
    static void forget();
    // Removes the unfinished file, if any. Safe to call from a signal handler.
    static void remove() noexcept;
    // Ends the process on SIGINT, SIGTERM and SIGHUP as it would end without a handler, but removes the
    // unfinished file first; a file-size limit makes a write fail instead of ending the process.
    static void removeOnEndingSignals();
};
