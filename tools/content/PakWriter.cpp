/*
 * Collects named entries, then lays them out as one archive image and feeds it through a
 * CompressedFileWriter. The adding methods all end in Add, which checks the name and the running
 * total; for a host file only its path and size are kept until the data is written. Write sorts
 * the entries, fixes every offset beforehand, and then appends index, names and data in that same
 * order, so the offset loop and the append loop must stay in step. Unlike in the container writer,
 * an earlier error text does not block later calls.
 */
#include "tools/content/PakWriter.h"

#include "engine/vfs/PakMount.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>

namespace VornContent {
namespace {

void StoreLittle32(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 24));
}

} // namespace

// Checks each part between slashes, so a leading, trailing or doubled '/' fails as an empty part:
// "/a" splits into "" and "a". A zero byte is refused because names are stored zero-terminated,
// and it would cut the name short.
bool PakWriter::IsValidName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = name.find('/', start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

bool PakWriter::IsAlreadyCompressed(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    // A '/' after the last dot means the dot belongs to a folder: "v1.png/readme" has no
    // extension.
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    // Folds only A to Z, so the result does not depend on the locale.
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const char* known : {"png", "jpg", "jpeg", "ogg", "mp4"})
        if (extension == known)
            return true;
    return false;
}

bool PakWriter::Add(Input input) {
    if (!IsValidName(input.name)) {
        error = "bad entry name \"" + input.name + "\"";
        return false;
    }
    // The first test must come first: with input.size bounded, the sum cannot overflow, since
    // contentSize itself never passes INT_MAX.
    if (input.size > INT_MAX || contentSize + input.size > INT_MAX) {
        error = "the pak would reach 2 GiB at \"" + input.name + "\"";
        return false;
    }
    contentSize += input.size;
    entries.push_back(std::move(input));
    return true;
}

bool PakWriter::AddFile(const std::string& name, const std::string& hostPath) {
    std::error_code failed;
    std::uintmax_t size = std::filesystem::file_size(hostPath, failed);
    if (failed) {
        error = "cannot read " + hostPath + ": " + failed.message();
        return false;
    }
    Input input;
    input.name = name;
    input.hostPath = hostPath;
    // Without the clamp a huge unsigned size could turn negative in the conversion and slip past
    // the limit in Add.
    input.size = static_cast<long long>(std::min<std::uintmax_t>(size, static_cast<std::uintmax_t>(LLONG_MAX)));
    return Add(std::move(input));
}

bool PakWriter::AddBytes(const std::string& name, std::vector<unsigned char> bytes) {
    Input input;
    input.name = name;
    // The size has to be read before the move on the next line takes the bytes away.
    input.size = static_cast<long long>(bytes.size());
    input.bytes = std::move(bytes);
    return Add(std::move(input));
}

bool PakWriter::AddFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code failed;
    fs::recursive_directory_iterator it(folder, fs::directory_options::follow_directory_symlink, failed);
    if (failed) {
        error = "cannot list " + folder + ": " + failed.message();
        return false;
    }
    std::vector<std::pair<std::string, std::string>> found;
    for (fs::recursive_directory_iterator end; it != end; it.increment(failed)) {
        if (failed) {
            error = "cannot list " + folder + ": " + failed.message();
            return false;
        }
        if (!it->is_regular_file())
            continue;
        // The generic form uses '/' on every platform, which is the separator IsValidName splits
        // at.
        std::string relative = fs::relative(it->path(), folder).generic_string();
        found.emplace_back(relative, it->path().string());
    }
    // A failure stops here but keeps the files already added.
    for (const auto& [name, path] : found)
        if (!AddFile(name, path))
            return false;
    return true;
}

// An empty hostPath selects the bytes in memory; otherwise the file is read in pieces of at most 1
// MiB. Each piece passes on the same packing.
bool PakWriter::AppendData(const Input& input, CompressedFileWriter& writer, CompressedFileWriter::Packing packing) {
    if (input.hostPath.empty()) {
        if (writer.Append(input.bytes.data(), input.bytes.size(), packing))
            return true;
        error = writer.Error();
        return false;
    }
    std::FILE* in = std::fopen(input.hostPath.c_str(), "rb");
    if (!in) {
        error = "cannot open " + input.hostPath;
        return false;
    }
    std::vector<unsigned char> chunk(1 << 20);
    // Exactly the size noted in AddFile is read, because the index with the offsets of later
    // entries has already been written. A file that has shrunk since then fails, and one that has
    // grown contributes only its first input.size bytes.
    long long left = input.size;
    while (left > 0) {
        std::size_t want = static_cast<std::size_t>(std::min<long long>(left, static_cast<long long>(chunk.size())));
        std::size_t got = std::fread(chunk.data(), 1, want, in);
        if (got != want) {
            std::fclose(in);
            error = input.hostPath + " changed or could not be read while packing";
            return false;
        }
        if (!writer.Append(chunk.data(), got, packing)) {
            std::fclose(in);
            error = writer.Error();
            return false;
        }
        left -= static_cast<long long>(got);
    }
    std::fclose(in);
    return true;
}

bool PakWriter::Write(const CompressionSettings& settings, std::vector<unsigned char>& container) {
    std::sort(entries.begin(), entries.end(), [](const Input& a, const Input& b) {
        return Vorn::PakMount::CompareNames(a.name.c_str(), b.name.c_str()) < 0;
    });
    // Equal names are neighbours after the sort, so comparing adjacent pairs finds them all,
    // including exact duplicates.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (Vorn::PakMount::CompareNames(entries[i - 1].name.c_str(), entries[i].name.c_str()) == 0) {
            error = "\"" + entries[i - 1].name + "\" and \"" + entries[i].name +
                    "\" differ only in case; the engine could find only one";
            return false;
        }
    }
    // The data in two runs: what LZMA can shrink, then what is compressed already (each run in name order).
    std::vector<const Input*> dataOrder;
    // These pointers, and the index computed from them below, hold only while entries is neither
    // reordered nor resized, so the sort has to come before this.
    for (bool stored : {false, true})
        for (const Input& input : entries)
            if (IsAlreadyCompressed(input.name) == stored)
                dataOrder.push_back(&input);
    std::vector<unsigned char> names;
    std::vector<unsigned char> head;
    long long count = static_cast<long long>(entries.size());
    long long namesSize = 0;
    for (const Input& input : entries)
        namesSize += static_cast<long long>(input.name.size()) + 1;
    // Entry count, 12 bytes per entry, size of the names block, then the names with their
    // terminators. One entry called "a.txt" gives 4 + 12 + 4 + 6 = 26.
    long long dataStart = 4 + 12 * count + 4 + namesSize;
    if (dataStart + contentSize > INT_MAX) {
        error = "the pak would reach 2 GiB";
        return false;
    }
    // The stored run starts on a block boundary, so no byte of it shares a block that LZMA has to decode; the
    // zeros before it cost next to nothing in the compressed block they end.
    std::vector<long long> dataOffsets(entries.size());
    long long dataOffset = dataStart;
    long long padding = 0;
    const Input* firstStored = nullptr;
    for (const Input* input : dataOrder) {
        if (!firstStored && IsAlreadyCompressed(input->name)) {
            firstStored = input;
            // Rounds up to the next block: with 65536-byte blocks, offset 100000 is 34464 into its
            // block, so 31072 zeros move it to 131072. The outer remainder turns a whole block of
            // padding into 0 when the offset is already on a boundary.
            padding = (settings.blockSize - dataOffset % settings.blockSize) % settings.blockSize;
            dataOffset += padding;
        }
        // Offsets are assigned in data order but filed under the entry's position in entries,
        // since the index is written in name order.
        dataOffsets[static_cast<std::size_t>(input - entries.data())] = dataOffset;
        dataOffset += input->size;
    }
    // Repeats the earlier limit test, now with the padding included.
    if (dataOffset > INT_MAX) {
        error = "the pak would reach 2 GiB";
        return false;
    }
    StoreLittle32(head, static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Input& input = entries[i];
        // The length of names before this name is added is its offset within the names block: "a"
        // and "b.c" get 0 and 2.
        StoreLittle32(head, static_cast<std::uint32_t>(names.size()));
        StoreLittle32(head, static_cast<std::uint32_t>(dataOffsets[i]));
        StoreLittle32(head, static_cast<std::uint32_t>(input.size));
        names.insert(names.end(), input.name.begin(), input.name.end());
        names.push_back(0);
    }
    StoreLittle32(head, static_cast<std::uint32_t>(names.size()));
    head.insert(head.end(), names.begin(), names.end());

    CompressedFileWriter writer(settings);
    // The head is exactly dataStart bytes long, which is what makes the offsets in the index true
    // for the data that follows.
    if (!writer.Append(head.data(), head.size())) {
        error = writer.Error();
        return false;
    }
    for (const Input* input : dataOrder) {
        // The zeros go in just ahead of the first stored entry, where the offset loop counted
        // them. They use the default Packing::Compress and so finish the block begun by the data
        // before them.
        if (input == firstStored && padding > 0) {
            const std::vector<unsigned char> zeros(static_cast<std::size_t>(padding), 0);
            if (!writer.Append(zeros.data(), zeros.size())) {
                error = writer.Error();
                return false;
            }
        }
        const auto packing = IsAlreadyCompressed(input->name) ? CompressedFileWriter::Packing::Store
                                                              : CompressedFileWriter::Packing::Compress;
        if (!AppendData(*input, writer, packing))
            return false;
    }
    if (!writer.Finish(container)) {
        error = writer.Error();
        return false;
    }
    // Reached only on success; a failed Write leaves the count of the one before.
    storedBlocks = writer.StoredBlocks();
    return true;
}

} // namespace VornContent
