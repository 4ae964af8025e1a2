#pragma once

#include <string>

// Where the program keeps what it remembers between runs, by the XDG base directory rules: the deals under
// $XDG_STATE_HOME/kestrand (default ~/.local/state/kestrand), the line indexes and counts under
// $XDG_CACHE_HOME/kestrand (default ~/.cache/kestrand). A relative or empty variable is ignored, as the rules say.
// The home folder is $HOME when it is an absolute path, otherwise the user's entry in the password database.
class UserFolders
{
public:
    static std::string stateFolder();
    static std::string cacheFolder();
    // The two rules as the help tells them: "$XDG_STATE_HOME/kestrand (~/.local/state/kestrand)".
    static std::string stateFolderRule();
    static std::string cacheFolderRule();
    // Makes folder and the folders on its way (new ones private to the user); throws Failure when it cannot.
    static void makeFolder(const std::string &folder);
};
