/*
 * Input prompt adapter whose dialog opens over the given parent widget.
 */
#pragma once

#include "platform/iinputprompt.h"

class QWidget;

class QtInputPrompt : public IInputPrompt
{
public:
    explicit QtInputPrompt(QWidget *parent) : m_parent(parent) {}
    std::string askText(const std::string &prompt, const std::string &title, const std::string &defaultAnswer) override;

private:
    QWidget *m_parent;
};
