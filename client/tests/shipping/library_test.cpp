// The library as it ships in game/bin: small, without debug information, naming the debug file kept beside the
// build (so that a crash can still be read), exporting only its entry point, and naming its sources from the
// project's root.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/crc.hpp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace ov::shipping_test {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sections of a 64-bit little-endian ELF file, by name.
class Elf {
public:
    explicit Elf(std::string bytes) : bytes_(std::move(bytes)) {
        if (bytes_.size() < sizeof(Elf64_Ehdr) || std::memcmp(bytes_.data(), ELFMAG, SELFMAG) != 0 ||
            bytes_[EI_CLASS] != ELFCLASS64)
            return;
        const auto* header = at<Elf64_Ehdr>(0);
        if (header == nullptr || header->e_shoff == 0 || header->e_shstrndx >= header->e_shnum) return;
        for (std::size_t i = 0; i < header->e_shnum; ++i) {
            const auto* section = at<Elf64_Shdr>(header->e_shoff + i * sizeof(Elf64_Shdr));
            if (section == nullptr) return;
            sections_.push_back(*section);
        }
        names_ = sections_[header->e_shstrndx];
        valid_ = true;
    }
    bool valid() const { return valid_; }

    std::vector<std::string> section_names() const {
        std::vector<std::string> out;
        for (const Elf64_Shdr& s : sections_) out.push_back(text(names_, s.sh_name));
        return out;
    }
    std::optional<Elf64_Shdr> section(const std::string& name) const {
        for (const Elf64_Shdr& s : sections_)
            if (text(names_, s.sh_name) == name) return s;
        return std::nullopt;
    }
    std::string contents(const Elf64_Shdr& s) const {
        if (s.sh_type == SHT_NOBITS || s.sh_offset + s.sh_size > bytes_.size()) return {};
        return bytes_.substr(s.sh_offset, s.sh_size);
    }
    // What the running library holds: the sections loaded into memory, one after the other.
    std::string loaded() const {
        std::string out;
        for (const Elf64_Shdr& s : sections_)
            if ((s.sh_flags & SHF_ALLOC) != 0) out += contents(s);
        return out;
    }
    // The names of the dynamic symbols that the file defines and others may bind to.
    std::vector<std::string> exported() const {
        std::vector<std::string> out;
        const auto dynsym = section(".dynsym");
        if (!dynsym || dynsym->sh_link >= sections_.size()) return out;
        const Elf64_Shdr& strings = sections_[dynsym->sh_link];
        for (std::size_t off = 0; off + sizeof(Elf64_Sym) <= dynsym->sh_size; off += sizeof(Elf64_Sym)) {
            const auto* sym = at<Elf64_Sym>(dynsym->sh_offset + off);
            if (sym == nullptr) break;
            const unsigned bind = ELF64_ST_BIND(sym->st_info);
            const bool visible = ELF64_ST_VISIBILITY(sym->st_other) == STV_DEFAULT ||
                                 ELF64_ST_VISIBILITY(sym->st_other) == STV_PROTECTED;
            if (sym->st_shndx != SHN_UNDEF && (bind == STB_GLOBAL || bind == STB_WEAK) && visible)
                out.push_back(text(strings, sym->st_name));
        }
        return out;
    }

private:
    template <class T>
    const T* at(std::size_t offset) const {
        if (offset + sizeof(T) > bytes_.size()) return nullptr;
        return reinterpret_cast<const T*>(bytes_.data() + offset);
    }
    std::string text(const Elf64_Shdr& table, std::size_t index) const {
        if (index >= table.sh_size || table.sh_offset + index >= bytes_.size()) return {};
        return std::string(bytes_.c_str() + table.sh_offset + index);
    }

    std::string bytes_;
    std::vector<Elf64_Shdr> sections_;
    Elf64_Shdr names_{};
    bool valid_ = false;
};

// Debug builds keep their debug information, and skip the one test that asks.
[[maybe_unused]] bool has_debug_sections(const Elf& elf) {
    for (const std::string& name : elf.section_names())
        if (name.starts_with(".debug_") || name.starts_with(".zdebug_")) return true;
    return false;
}

TEST(ShippedLibrary, ExportsOnlyItsEntryPoint) {
    const Elf library(read_file(OV_CLIENT_LIB));
    ASSERT_TRUE(library.valid()) << OV_CLIENT_LIB;
    EXPECT_EQ(library.exported(), std::vector<std::string>{"ov_library_init"});
}

// The printable runs of at least four characters that end at a NUL, as `strings` finds them.
[[maybe_unused]] std::vector<std::string> texts_in(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7f) continue;
        if (c == 0 && i - start >= 4) out.push_back(bytes.substr(start, i - start));
        start = i + 1;
    }
    return out;
}

// A warning's "at:" line names the file that raised it as the engine's own do, from the project's root: never by
// the path of the checkout that built the library, nor relative to its build folder.
TEST(ShippedLibrary, NamesItsSourcesFromTheProjectRoot) {
#ifndef OV_CLIENT_DEBUG_FILE
    GTEST_SKIP() << "this build is not the one that ships: a sanitizer's records in it name the sources by the "
                    "compiler's own path";
#else
    const char* checkout = std::getenv("OV_SOURCE_DIR");
    ASSERT_NE(checkout, nullptr) << "OV_SOURCE_DIR names the checkout";
    const Elf library(read_file(OV_CLIENT_LIB));
    ASSERT_TRUE(library.valid()) << OV_CLIENT_LIB;
    const std::string loaded = library.loaded();
    std::vector<std::string> ours, stray;
    for (const std::string& text : texts_in(loaded)) {
        if (text.find(checkout) != std::string::npos) stray.push_back(text);
        if (!text.ends_with(".cpp") && !text.ends_with(".h")) continue;
        if (text.starts_with("/usr/")) continue;  // the system's headers, as installed
        if (fs::is_regular_file(fs::path(checkout) / text))
            ours.push_back(text);
        else
            stray.push_back(text);
    }
    EXPECT_EQ(stray, std::vector<std::string>{});
    EXPECT_EQ(loaded.find(checkout), std::string::npos);
    // The entry point's own report names its file, so there is at least that one.
    EXPECT_NE(std::find(ours.begin(), ours.end(), "engine/src/engine/startup.cpp"), ours.end())
        << ::testing::PrintToString(ours);
#endif
}

TEST(ShippedLibrary, CarriesNoDebugInformationAndNamesTheDebugFileKeptBesideTheBuild) {
#ifndef OV_CLIENT_DEBUG_FILE
    GTEST_SKIP() << "this build keeps the debug information in the library";
#else
    const fs::path shipped = OV_CLIENT_LIB, kept = OV_CLIENT_DEBUG_FILE;
    EXPECT_LT(fs::file_size(shipped), 20U << 20U);
    const Elf library(read_file(shipped));
    ASSERT_TRUE(library.valid());
    EXPECT_FALSE(has_debug_sections(library));

    // The link is the debug file's name, padding to four bytes, then the file's CRC-32.
    const auto link = library.section(".gnu_debuglink");
    ASSERT_TRUE(link) << "no debug link";
    const std::string bytes = library.contents(*link);
    const std::string name(bytes.c_str());
    EXPECT_EQ(name, kept.filename().string());
    ASSERT_EQ(bytes.size(), (name.size() + 4) / 4 * 4 + 4);
    std::uint32_t crc = 0;
    std::memcpy(&crc, bytes.data() + bytes.size() - 4, 4);

    const std::string debug = read_file(kept);
    boost::crc_32_type sum;
    sum.process_bytes(debug.data(), debug.size());
    EXPECT_EQ(crc, sum.checksum()) << "the debug link names another build's file";
    const Elf debug_file(debug);
    ASSERT_TRUE(debug_file.valid());
    EXPECT_TRUE(debug_file.section(".debug_info")) << "the kept file has no debug information";
    EXPECT_TRUE(debug_file.section(".symtab")) << "the kept file has no symbols";
#endif
}

}  // namespace
}  // namespace ov::shipping_test
