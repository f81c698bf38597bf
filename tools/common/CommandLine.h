#pragma once

// The command lines of kinetara-host and kinetara-sim: each subcommand declares its options, every
// word is read once, here, and a word that does not fit is a UsageError naming the option, what it
// expects and what it got. The tools print it after their name and exit with code 2.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kinetara::cli
{
constexpr int usageExitCode = 2;

struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct Option
{
    std::string name;         // without the dashes
    std::string placeholder;  // the value in the help ("S", "F.wav"); empty for a flag
    std::string help;
    bool repeatable = false;
    std::string alias = {};   // a second name, without the dashes
};

struct Command
{
    std::string tool;         // "kinetara-host"
    std::string name;         // "render"
    std::vector<std::string> positionals;  // "BUNDLE", "INDEX"
    std::string summary;
    std::vector<Option> options;

    const Option* find (const std::string& word) const
    {
        for (const auto& o : options)
            if (o.name == word || (! o.alias.empty() && o.alias == word))
                return &o;
        return nullptr;
    }
};

inline std::string inQuotes (const std::string& word) { return "\"" + word + "\""; }

inline std::string formatNumber (double value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.10g", value);
    return text;
}

// The whole word as a finite number ("1e3", "-0.5"); false for "abc", "1x", "", "nan", "inf".
inline bool parseNumber (const std::string& word, double& value)
{
    if (word.empty() || std::isspace ((unsigned char) word.front()))
        return false;
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod (word.c_str(), &end);
    if (end != word.c_str() + word.size() || errno == ERANGE || ! std::isfinite (parsed))
        return false;
    value = parsed;
    return true;
}

inline bool parseWholeNumber (const std::string& word, long long& value)
{
    if (word.empty() || std::isspace ((unsigned char) word.front()))
        return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll (word.c_str(), &end, 10);
    if (end != word.c_str() + word.size() || errno == ERANGE)
        return false;
    value = parsed;
    return true;
}

inline std::string helpText (const Command& command)
{
    std::string text = "usage: " + command.tool + " " + command.name;
    for (const auto& p : command.positionals)
        text += " " + p;
    text += " [options]\n  " + command.summary + "\n";
    for (const auto& o : command.options)
    {
        auto left = "--" + o.name + (o.placeholder.empty() ? "" : " " + o.placeholder);
        if (! o.alias.empty())
            left += " (or --" + o.alias + ")";
        if (left.size() < 26)
            left.resize (26, ' ');
        text += "  " + left + " " + o.help + (o.repeatable ? " (may be repeated)" : "") + "\n";
    }
    return text;
}

class Arguments
{
public:
    // Reads the words after the subcommand's name. A "--help" anywhere asks for the help only.
    static Arguments parse (const Command& command, int count, const char* const* words)
    {
        Arguments args;
        args.command = &command;

        for (int i = 0; i < count; ++i)
        {
            const std::string word = words[i];
            if (word == "--help" || word == "-h")
            {
                args.help = true;
                return args;
            }
        }

        for (int i = 0; i < count; ++i)
        {
            std::string word = words[i];
            if (word.size() < 3 || word.compare (0, 2, "--") != 0)
            {
                if (args.positionalValues.size() >= command.positionals.size())
                    throw UsageError ("unexpected argument " + inQuotes (word) + " (" + command.tool + " "
                                      + command.name + " --help lists what it takes)");
                args.positionalValues.push_back (word);
                continue;
            }

            std::string name = word.substr (2), value;
            bool hasInlineValue = false;
            if (const auto equals = name.find ('='); equals != std::string::npos)
            {
                value = name.substr (equals + 1);
                name = name.substr (0, equals);
                hasInlineValue = true;
            }

            const Option* option = command.find (name);
            if (option == nullptr)
                throw UsageError ("unknown option --" + name + " for " + command.name + " (" + command.tool + " "
                                  + command.name + " --help lists its options)");

            if (option->placeholder.empty())
            {
                if (hasInlineValue)
                    throw UsageError ("--" + option->name + " takes no value, got " + inQuotes (value));
            }
            else if (! hasInlineValue)
            {
                // A value may start with one dash ("-1") but not with two: that is the next option.
                if (i + 1 >= count || std::string (words[i + 1]).compare (0, 2, "--") == 0)
                    throw UsageError ("--" + option->name + ": expected a value after it (--" + option->name + " "
                                      + option->placeholder + ")");
                value = words[++i];
            }

            auto& values = args.values[option->name];
            if (! values.empty() && ! option->repeatable)
                throw UsageError ("--" + option->name + " given twice");
            values.push_back (value);
            args.occurrences.push_back ({ option->name, value });
        }
        return args;
    }

    bool helpRequested() const noexcept { return help; }

    // The positional in its declared place, or a UsageError naming it when it is missing.
    const std::string& positional (size_t index) const
    {
        if (index >= positionalValues.size())
            throw UsageError ("missing " + command->positionals.at (index) + " (" + command->tool + " "
                              + command->name + " --help)");
        return positionalValues[index];
    }

    bool has (const std::string& name) const { return values.count (name) != 0; }

    std::string text (const std::string& name, const std::string& fallback = {}) const
    {
        const auto it = values.find (name);
        if (it == values.end())
            return fallback;
        if (it->second.back().empty())
            throw UsageError ("--" + name + ": expected " + command->find (name)->placeholder + ", got an empty word");
        return it->second.back();
    }

    std::vector<std::string> all (const std::string& name) const
    {
        const auto it = values.find (name);
        return it == values.end() ? std::vector<std::string> {} : it->second;
    }

    struct Occurrence
    {
        std::string option;   // its name, not an alias
        std::string value;
    };

    // The values of these options in the order the command line gives them, whichever option.
    std::vector<Occurrence> inOrder (const std::vector<std::string>& names) const
    {
        std::vector<Occurrence> found;
        for (const auto& o : occurrences)
            if (std::find (names.begin(), names.end(), o.option) != names.end())
                found.push_back (o);
        return found;
    }

    // what: "a number of seconds"; the message reads "--seconds: expected a number of seconds
    // between 0.01 and 3600, got "abc"".
    double number (const std::string& name, double fallback, double low, double high, const std::string& what) const
    {
        if (! has (name))
            return fallback;
        const auto word = values.at (name).back();
        double value = 0.0;
        if (! parseNumber (word, value) || value < low || value > high)
            throw UsageError ("--" + name + ": expected " + what + " between " + formatNumber (low) + " and "
                              + formatNumber (high) + ", got " + inQuotes (word));
        return value;
    }

    int integer (const std::string& name, int fallback, int low, int high, const std::string& what) const
    {
        if (! has (name))
            return fallback;
        const auto word = values.at (name).back();
        long long value = 0;
        if (! parseWholeNumber (word, value) || value < low || value > high)
            throw UsageError ("--" + name + ": expected " + what + " from " + std::to_string (low) + " to "
                              + std::to_string (high) + ", got " + inQuotes (word));
        return (int) value;
    }

private:
    const Command* command = nullptr;
    bool help = false;
    std::vector<std::string> positionalValues;
    std::map<std::string, std::vector<std::string>> values;
    std::vector<Occurrence> occurrences;
};
} // namespace kinetara::cli
