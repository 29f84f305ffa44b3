#pragma once
// The arguments of one vorntool command: positional words and "--name=value" / "--flag" options.
// Errors go to standard error and show as false, so a command can simply return kExitUsage.

#include <map>
#include <string>
#include <vector>

namespace VornTool {

class Arguments {
public:
    Arguments(const std::string& command, const std::string& usage, const std::vector<std::string>& words);

    const std::vector<std::string>& Positional() const { return positional; }
    // True (with an error line otherwise) when there are exactly count positional words.
    bool ExpectPositional(std::size_t count) const;
    // True (with an error line otherwise) when every option given is one of known.
    bool ExpectOptions(const std::vector<std::string>& known) const;

    bool Has(const std::string& name) const { return options.count(name) != 0; }
    std::string Text(const std::string& name, const std::string& fallback) const;
    // The option as an integer within [min, max]; fallback when absent. False (with an error line) when malformed.
    bool Integer(const std::string& name, long long fallback, long long min, long long max, long long& value) const;
    bool HelpAsked() const { return Has("help"); }

    void PrintUsage() const;

private:
    std::string command;
    std::string usage;
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
};

} // namespace VornTool
