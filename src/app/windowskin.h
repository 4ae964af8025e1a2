#pragma once

#include <string>

class QWidget;
class WindowControls;

// The user's style sheet for the window, from a file beside the program: with it, the window, the frame, the options
// and the check boxes take the face colour of the user's buttons.
class WindowSkin
{
public:
    // Throws Failure (75, path/file access error) when the file cannot be read.
    void apply(QWidget &window, const WindowControls &controls, const std::string &skinFile);
    bool applied() const { return m_applied; }

private:
    bool m_applied = false;
};
