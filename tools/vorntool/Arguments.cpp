/*
 * Splits the words given to a subcommand into options and positional arguments, then lets the
 * command check and read them. The constructor accepts every word without complaint. Errors
 * surface later, when the checking methods print to stderr and return false, leaving the caller to
 * stop.
 */
#include "Arguments.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace VornTool {

Arguments::Arguments(const std::string& command, const std::string& usage, const std::vector<std::string>& words)
    : command(command), usage(usage) {
    bool onlyPositional = false;
    for (const std::string& word : words) {
        // Words under three characters cannot name an option, which brings a lone "--" in here.
        // Other single-dash words such as "-5" count as positional.
        if (onlyPositional || word.size() < 3 || word.compare(0, 2, "--") != 0) {
            if (word == "--")
                onlyPositional = true;
            else if (word == "-h")
                options["help"] = "";
            else
                positional.push_back(word);
            continue;
        }
        // The first '=' splits the word, so "--size=64k" gives size and 64k, and later ones stay
        // in the value. A value must be attached this way; in "--size 64k" the second word is
        // positional. A repeated option keeps its last value.
        std::string::size_type equals = word.find('=');
        if (equals == std::string::npos)
            options[word.substr(2)] = "";
        else
            options[word.substr(2, equals - 2)] = word.substr(equals + 1);
    }
}

void Arguments::PrintUsage() const {
    std::fprintf(stderr, "usage: vorntool %s %s\n", command.c_str(), usage.c_str());
}

bool Arguments::ExpectPositional(std::size_t count) const {
    if (positional.size() == count)
        return true;
    std::fprintf(stderr, "vorntool %s: expected %zu arguments, got %zu\n", command.c_str(), count, positional.size());
    PrintUsage();
    return false;
}

bool Arguments::ExpectOptions(const std::vector<std::string>& known) const {
    for (const auto& [name, value] : options) {
        // Help is accepted for every command without being listed in known.
        bool found = name == "help";
        for (const std::string& k : known)
            found = found || k == name;
        if (!found) {
            std::fprintf(stderr, "vorntool %s: unknown option --%s\n", command.c_str(), name.c_str());
            PrintUsage();
            return false;
        }
    }
    return true;
}

// An option given without a value yields empty text, not the fallback.
std::string Arguments::Text(const std::string& name, const std::string& fallback) const {
    auto found = options.find(name);
    return found == options.end() ? fallback : found->second;
}

// The fallback is returned without a range check, and value stays untouched on failure.
bool Arguments::Integer(const std::string& name, long long fallback, long long min, long long max, long long& value) const {
    auto found = options.find(name);
    if (found == options.end()) {
        value = fallback;
        return true;
    }
    const std::string& text = found->second;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it. Base 0 also accepts hexadecimal and
    // octal: 0x10 is 16.
    errno = 0;
    long long parsed = std::strtoll(text.c_str(), &end, 0);
    // Sizes may carry a binary suffix: 64k, 1m.
    long long scale = 1;
    if (end && (*end == 'k' || *end == 'K'))
        scale = 1024, ++end;
    else if (end && (*end == 'm' || *end == 'M'))
        scale = 1024 * 1024, ++end;
    // Dividing the bounds first keeps the product from overflowing: for a maximum of 1000000, 977k
    // fails because 1000000 / 1024 is 976. The division rounds toward zero, so the product is
    // tested too: with a minimum of 1000, 0k passes the first test and fails the second.
    if (text.empty() || errno != 0 || !end || *end != '\0' || parsed > max / scale || parsed < min / scale ||
        parsed * scale < min || parsed * scale > max) {
        std::fprintf(stderr, "vorntool %s: --%s must be an integer from %lld to %lld\n", command.c_str(),
                     name.c_str(), min, max);
        return false;
    }
    value = parsed * scale;
    return true;
}

} // namespace VornTool
