// For fault tests through the file seam: a device's data folder prepared on
// disk once, then loaded into a file system in memory for every run (fast,
// and a power cut can be had there) and made current.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/memory_file_system.h"

namespace vux::testing {

class MemoryCopy {
  public:
    // Reads the files of `folder` from disk (nothing is current meanwhile).
    void Prepare(const std::filesystem::path& folder) {
        Release();
        folder_ = folder;
        files_.clear();
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            if (!e.is_regular_file()) continue;
            auto bytes = files::ReadAll(e.path());
            ASSERT_TRUE(bytes.ok()) << e.path();
            files_.emplace_back(e.path(), bytes.value());
        }
    }

    // A fresh copy of the prepared files, made the current file system.
    io::MemoryFileSystem& Fresh() {
        Release();
        mem_ = std::make_unique<io::MemoryFileSystem>();
        EXPECT_TRUE(mem_->CreateFolder(folder_).ok());
        for (const auto& [path, bytes] : files_) mem_->Put(path, bytes);
        scoped_ = std::make_unique<io::ScopedFileSystem>(*mem_);
        return *mem_;
    }

    io::MemoryFileSystem& mem() { return *mem_; }

    // The disk is current again.
    void Release() { scoped_.reset(); }

  private:
    std::filesystem::path folder_;
    std::vector<std::pair<std::filesystem::path, std::string>> files_;
    std::unique_ptr<io::MemoryFileSystem> mem_;
    std::unique_ptr<io::ScopedFileSystem> scoped_;
};

}  // namespace vux::testing
