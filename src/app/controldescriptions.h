#pragma once

class WindowControls;

// What assistive technology reads for each control: a name for every control and list (a list has no caption of its
// own to lend it), and a description where the caption alone is ambiguous. Every such text is set here, in the
// user's language.
class ControlDescriptions
{
public:
    static void apply(const WindowControls &controls);
};
