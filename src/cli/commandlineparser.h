#pragma once

#include "cli/commandoptions.h"
#include "cli/usageerror.h"

#include <optional>
#include <string>
#include <variant>

// kestrand-pick's command line into the options and the intakes, checked: each value on its own, then what the
// options ask for together.
class CommandLineParser
{
public:
    static std::variant<CommandOptions, UsageError> parse(int argc, char **argv);
    static std::string usage();

private:
    std::optional<UsageError> readArguments(int argc, char **argv);
    // One option with its value (empty for those that take none), or a file in its place among the options.
    std::optional<UsageError> take(int code, const std::string &value);
    // An option that takes no value; false when code is none of them.
    bool takeSwitch(int code);
    std::optional<UsageError> takeMode(const std::string &value);
    std::optional<UsageError> takeFormat(const std::string &value);
    std::optional<UsageError> takeSeed(const std::string &value);
    std::optional<UsageError> takeCount(const std::string &value);
    std::optional<UsageError> takeProbability(const std::string &value);
    std::optional<UsageError> takeSplit(const std::string &value);
    std::optional<UsageError> takePartition(const std::string &value);
    std::optional<UsageError> takeDelimiter(const std::string &value);
    std::optional<UsageError> takeField(FieldPick::Kind kind, const char *option, const std::string &value);
    // What the options ask for together.
    std::optional<UsageError> checkCombinations();
    std::optional<UsageError> checkKinds() const;
    std::optional<UsageError> checkPartial() const;
    std::optional<UsageError> checkFields();

    CommandOptions m_options;
    std::string m_extension = "txt"; // the --ext in force
    bool m_modeGiven = false;
    bool m_delimiterGiven = false;
    std::string m_fieldOption; // --group-by, --weight or --key, as given
    std::string m_percentText; // -n P% as typed
};
