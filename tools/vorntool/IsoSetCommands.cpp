// "vorntool isoset create DESC OUT.isoset [DESC OUT.isoset ...]" writes isometric sprite sets of the game from
// text descriptions (several pairs in one run, as the content generator writes a whole art set's sets; every
// description is read and checked before any set is written), one statement a line ('#' starts a comment; blank lines are ignored):
//
//     element <image name>              the element image (may be left empty for a set without records)
//     base <image name>                 the base image
//     offset <x> <y>                    the base image's offset, file units (half world units)
//     record <x> <y> <w> <h> <depth>    one element: its rectangle in the element image and the distance from its
//                                       top edge down to its depth line, file units; any number, in drawing order
//
// The set file: the two image names as lines, then little-endian int32s: offset x, offset y, record count and
// five per record. Values must lie within +-1048576 (widths and heights not negative), which is what the game
// accepts.

#include "Command.h"
#include "HostFiles.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr long kMaxValue = 1L << 20;

struct Description {
    std::string element, base;
    bool hasElement = false, hasBase = false;
    int32_t offset[2] = {0, 0};
    std::vector<int32_t> records; // five values each
};

void Fail(int line, const std::string& what) {
    std::fprintf(stderr, "vorntool isoset create: line %d: %s\n", line, what.c_str());
}

// The rest of a statement after its keyword, without surrounding blanks.
std::string Rest(const std::string& text, std::size_t from) {
    std::size_t start = text.find_first_not_of(" \t", from);
    if (start == std::string::npos)
        return std::string();
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

bool Numbers(std::istringstream& words, int count, int line, std::vector<int32_t>& out, bool sizes) {
    for (int i = 0; i < count; ++i) {
        std::string word;
        if (!(words >> word)) {
            Fail(line, "expected " + std::to_string(count) + " numbers");
            return false;
        }
        errno = 0;
        char* end = nullptr;
        long value = std::strtol(word.c_str(), &end, 10);
        bool isSize = sizes && (i == 2 || i == 3);
        if (errno || *end || value > kMaxValue || value < (isSize ? 0 : -kMaxValue)) {
            Fail(line, "\"" + word + "\" is not a number the game accepts here");
            return false;
        }
        out.push_back(int32_t(value));
    }
    std::string extra;
    if (words >> extra) {
        Fail(line, "unexpected \"" + extra + "\"");
        return false;
    }
    return true;
}

bool ParseDescription(const std::string& text, Description& d) {
    std::istringstream lines(text);
    std::string raw;
    for (int line = 1; std::getline(lines, raw); ++line) {
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        std::string statement = raw.substr(0, raw.find('#'));
        std::istringstream words(statement);
        std::string keyword;
        if (!(words >> keyword))
            continue;
        std::size_t after = statement.find(keyword) + keyword.size();
        std::vector<int32_t> values;
        if (keyword == "element" || keyword == "base") {
            std::string name = Rest(statement, after);
            if (name.find('\n') != std::string::npos || name.find('\0') != std::string::npos) {
                Fail(line, "an image name cannot hold a line end");
                return false;
            }
            (keyword == "element" ? d.element : d.base) = name;
            (keyword == "element" ? d.hasElement : d.hasBase) = true;
        } else if (keyword == "offset") {
            if (!Numbers(words, 2, line, values, false))
                return false;
            d.offset[0] = values[0];
            d.offset[1] = values[1];
        } else if (keyword == "record") {
            if (!Numbers(words, 5, line, values, true))
                return false;
            d.records.insert(d.records.end(), values.begin(), values.end());
        } else {
            Fail(line, "unknown statement \"" + keyword + "\"");
            return false;
        }
    }
    if (!d.hasBase || !d.hasElement) {
        std::fprintf(stderr, "vorntool isoset create: the description needs an element and a base line\n");
        return false;
    }
    if (!d.records.empty() && d.element.empty()) {
        std::fprintf(stderr, "vorntool isoset create: records need an element image\n");
        return false;
    }
    return true;
}

void PutInt(std::vector<unsigned char>& out, int32_t value) {
    uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::vector<unsigned char> SetFile(const Description& d) {
    std::vector<unsigned char> out(d.element.begin(), d.element.end());
    out.push_back('\n');
    out.insert(out.end(), d.base.begin(), d.base.end());
    out.push_back('\n');
    PutInt(out, d.offset[0]);
    PutInt(out, d.offset[1]);
    PutInt(out, int32_t(d.records.size() / 5));
    for (int32_t value : d.records)
        PutInt(out, value);
    return out;
}

int Create(VornTool::Arguments& args) {
    const std::vector<std::string>& paths = args.Positional();
    if (!args.ExpectOptions({}))
        return VornTool::kExitUsage;
    if (paths.empty() || paths.size() % 2 != 0) {
        std::fprintf(stderr, "vorntool isoset create: expected pairs of a description and a set file, got %zu "
                             "arguments\n", paths.size());
        return VornTool::kExitUsage;
    }
    std::vector<std::vector<unsigned char>> sets;
    for (std::size_t i = 0; i < paths.size(); i += 2) {
        std::vector<unsigned char> bytes;
        if (!VornTool::ReadHostFile(paths[i], bytes))
            return VornTool::kExitFailed;
        Description d;
        if (!ParseDescription(std::string(bytes.begin(), bytes.end()), d)) {
            std::fprintf(stderr, "vorntool isoset create: %s is refused; nothing is written\n", paths[i].c_str());
            return VornTool::kExitFailed;
        }
        sets.push_back(SetFile(d));
    }
    for (std::size_t i = 0; i < sets.size(); ++i)
        if (!VornTool::WriteHostFile(paths[2 * i + 1], sets[i].data(), sets[i].size()))
            return VornTool::kExitFailed;
    return VornTool::kExitOk;
}

} // namespace

VORNTOOL_COMMAND("isoset", "create", "DESC OUT.isoset [DESC OUT.isoset ...]",
                 "write game iso set files from their text descriptions", Create);
