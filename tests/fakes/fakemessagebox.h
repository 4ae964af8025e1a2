#pragma once

#include "platform/imessagebox.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// Records every message and answers Yes/No questions from a script (Yes when the script is empty).
class FakeMessageBox : public IMessageBox
{
public:
    struct Shown
    {
        std::string text;
        int style;
        std::string title;
    };

    int showMessage(const std::string &text, int style, const std::string &title) override
    {
        shown.push_back({text, style, title});
        if (onShow)
            onShow(shown.back());
        if (style != YesNo)
            return Ok;
        if (answers.empty())
            return Yes;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<Shown> shown;
    std::deque<int> answers;
    std::function<void(const Shown &)> onShow;
};
