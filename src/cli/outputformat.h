#pragma once

#include <optional>
#include <string>
#include <string_view>

// The layouts kestrand-pick writes its rows in (each one's bytes live in src/results).
enum class OutputFormat { Plain, Aligned, Comma, Csv };

// The formats' names as --format takes them: spelled here and nowhere else.
class OutputFormatName
{
public:
    static std::optional<OutputFormat> parse(std::string_view name);
    static std::string_view of(OutputFormat format);
    // Every name, for a message: "plain, aligned, comma or csv".
    static std::string choices();
};
