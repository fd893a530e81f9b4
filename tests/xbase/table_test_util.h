// Helpers for the table engine tests: a private temporary folder and a few
// ready schemas.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "xbase/schema.h"

namespace vux::xbase::testing {

// Creates a uniquely named directory under the system temporary folder with mkdtemp and deletes it
// with its contents when the object is destroyed.
class TempDir {
  public:
    TempDir() {
        // mkdtemp overwrites the trailing XXXXXX in place, so the pattern has to be a writable
        // buffer, which data() on a non-const string provides.
        std::string pattern = (std::filesystem::temp_directory_path() / "vux_dbf_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload stops a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Reads the whole file as raw bytes; if the file cannot be opened, the stream is empty and the
// result is an empty string.
inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    // trunc makes the file hold exactly these bytes, even when it was longer before.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Output of a shell command, or nullopt-like empty with ok=false.
struct CommandOutput {
    bool ok = false;
    std::string text;
};

// Runs the command through the shell and collects only its standard output; ok is true only when
// pclose reports a zero status.
inline CommandOutput RunCommand(const std::string& command) {
    CommandOutput out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.text.append(buf, n);
    out.ok = ::pclose(pipe) == 0;
    return out;
}

inline bool ToolWorks(const std::string& probe) {
    // Both output streams are discarded; the probe counts as working only when system returns 0.
    return std::system((probe + " >/dev/null 2>&1").c_str()) == 0;
}

// The document-lines layout of the catalogue (vsebdok).
inline Schema LinesSchema() {
    // Ten fields: three Character ones followed by seven Numeric ones.
    return {{"STEVILKA", FieldType::Character, 12, 0}, {"KRATICA", FieldType::Character, 5, 0},
            {"ARTIKEL", FieldType::Character, 16, 0},  {"KOLICINA", FieldType::Numeric, 10, 3},
            {"CENA", FieldType::Numeric, 10, 2},       {"RABAT", FieldType::Numeric, 5, 2},
            {"MARZA", FieldType::Numeric, 5, 2},       {"MPC", FieldType::Numeric, 10, 2},
            {"DAVEK", FieldType::Numeric, 5, 2},       {"POZICIJA", FieldType::Numeric, 3, 0}};
}

}  // namespace vux::xbase::testing
