/*
 * Clipboard adapter backed by Qt's application clipboard.
 */
#pragma once

#include "platform/iclipboard.h"

class QtClipboard : public IClipboard
{
public:
    bool clear() override;
    bool setText(const std::string &bytes) override;
};
