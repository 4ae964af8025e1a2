/*
 * Records each question with its title and default, then answers from the queue in order; an empty
 * queue gives an empty answer, not the default.
 */
#pragma once

#include "platform/iinputprompt.h"

#include <deque>
#include <string>
#include <vector>

class FakeInputPrompt : public IInputPrompt
{
public:
    struct Asked
    {
        std::string prompt;
        std::string title;
        std::string defaultAnswer;
    };

    std::string askText(const std::string &prompt, const std::string &title, const std::string &defaultAnswer) override
    {
        asked.push_back({prompt, title, defaultAnswer});
        if (answers.empty())
            return {};
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<Asked> asked;
    std::deque<std::string> answers;
};
