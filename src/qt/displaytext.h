#pragma once

#include <QString>
#include <string>
#include <string_view>

// The one place where the program's bytes become text a person sees, and back.
class DisplayText
{
public:
    // UTF-8 when the bytes are valid UTF-8, otherwise Latin-1; the bytes themselves never change.
    static QString fromBytes(std::string_view bytes);
    static std::string toBytes(const QString &text);
    // Text of several lines (rows from different files) as fromBytes decodes each line on its own, so that one line
    // that is no UTF-8 does not turn the others into Latin-1; CR and LF stay as they are.
    static QString fromLines(std::string_view bytes);
    // Message texts break lines with CR LF or a bare CR; Qt wants LF. Each line is decoded on its own.
    static QString forMessage(std::string_view bytes);
    // File names use the file-name encoding.
    static QString fromPath(const std::string &path);
    static std::string toPath(const QString &path);
};
