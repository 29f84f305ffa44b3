// The program's own list of shared libraries (its ELF dynamic section): FFmpeg's libraries, which only movies
// need, are opened when the first movie plays and must not be linked, or every start loads them and the hundred
// libraries behind them. That movies still play is what the start-up runs (the intro movie) show. SDL and Xlib
// likewise: the sdl backend opens them when it is chosen (the window runs on a virtual X server show it works).

#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// File offset of a virtual address, through the loadable segments; 0 when none holds it.
size_t FileOffset(const std::vector<char>& file, const Elf64_Ehdr& header, Elf64_Addr address) {
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, file.data() + header.e_phoff + size_t(i) * header.e_phentsize, sizeof(segment));
        if (segment.p_type == PT_LOAD && address >= segment.p_vaddr && address < segment.p_vaddr + segment.p_filesz)
            return size_t(address - segment.p_vaddr + segment.p_offset);
    }
    return 0;
}

// The DT_NEEDED names of a 64-bit ELF file; empty when it cannot be read as one.
std::vector<std::string> NeededLibraries(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    Elf64_Ehdr header;
    if (file.size() < sizeof(header))
        return names;
    std::memcpy(&header, file.data(), sizeof(header));
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_phoff + size_t(header.e_phnum) * header.e_phentsize > file.size())
        return names;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, file.data() + header.e_phoff + size_t(i) * header.e_phentsize, sizeof(segment));
        if (segment.p_type != PT_DYNAMIC || segment.p_offset + segment.p_filesz > file.size())
            continue;
        std::vector<Elf64_Dyn> entries(segment.p_filesz / sizeof(Elf64_Dyn));
        std::memcpy(entries.data(), file.data() + segment.p_offset, entries.size() * sizeof(Elf64_Dyn));
        size_t strings = 0;
        for (const Elf64_Dyn& entry : entries)
            if (entry.d_tag == DT_STRTAB)
                strings = FileOffset(file, header, entry.d_un.d_ptr);
        for (const Elf64_Dyn& entry : entries)
            if (entry.d_tag == DT_NEEDED && strings != 0 && strings + entry.d_un.d_val < file.size())
                names.emplace_back(file.data() + strings + entry.d_un.d_val);
    }
    return names;
}

TEST(LinkedLibraries, TheProgramLinksNoneOfFfmpegsLibraries) {
    const std::vector<std::string> needed = NeededLibraries(ZENTAROK_PROGRAM);
    ASSERT_FALSE(needed.empty()) << "cannot read the dynamic section of " << ZENTAROK_PROGRAM;
    EXPECT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end()); // the reading works
    for (const std::string& name : needed)
        for (const char* movieOnly : {"libavformat", "libavcodec", "libavutil", "libswscale", "libswresample"})
            EXPECT_NE(name.rfind(movieOnly, 0), 0u) << name << " is linked into the program";
}

TEST(LinkedLibraries, TheProgramLinksNoneOfSdlsLibraries) {
    const std::vector<std::string> needed = NeededLibraries(ZENTAROK_PROGRAM);
    ASSERT_FALSE(needed.empty()) << "cannot read the dynamic section of " << ZENTAROK_PROGRAM;
    for (const std::string& name : needed)
        for (const char* windowOnly : {"libSDL2", "libX11", "libxcb"})
            EXPECT_NE(name.rfind(windowOnly, 0), 0u) << name << " is linked into the program";
}

} // namespace
