#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The settings file's text: "[Section]" lines that open groups and "key=value" lines within them, as a person
// edits it. A value is the text after the '=' with the blanks around it taken off, byte for byte: no escapes, no
// lists at commas, no decoding. Only a value written wholly within double quotes is read the quoted way, with
// backslash escapes, and the writer uses that form for what a bare line cannot hold (line breaks and other
// control characters, blanks at either end, text that is itself in quotes). Changing a value rewrites its own
// line only; comments, other groups and unknown keys stay as they were.
class IniDocument
{
public:
    explicit IniDocument(std::string_view text = {});

    // The value of the first line with this key in a group of this name.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Replaces the key's line (and drops any later line with the same key in the group), or adds the line at the
    // end of the group, or the group at the end of the file. Throws Failure for a key a line cannot hold.
    void setValue(const std::string &section, const std::string &key, const std::string &text);
    // Every line, each ending in LF.
    std::string text() const;

    // A value as it stands after the '=', and back.
    static std::string encodeValue(std::string_view text);
    static std::string decodeValue(std::string_view written);

private:
    struct Entry
    {
        std::size_t line;
        std::string_view key;
        std::string_view value;
    };
    // The entries of every group named section, in file order; lastLine is the group's last non-blank line
    // (its header when it has no entries), or npos when there is no such group.
    std::vector<Entry> entriesOf(std::string_view section, std::size_t &lastLine) const;

    std::vector<std::string> m_lines; // without their line ends
};
