// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// Where the pages of an index file live: a real file (pread/pwrite) or a
// byte buffer (fuzzing, tests, fault injection). Offsets are byte offsets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/status.h"

namespace vux::xbase {

class CdxPageStore {
  public:
    virtual ~CdxPageStore() = default;
    // Reads exactly `n` bytes; reading past the end is an error.
    virtual Status Read(uint64_t offset, uint8_t* out, size_t n) = 0;
    // Writes `n` bytes, growing the store when needed.
    virtual Status Write(uint64_t offset, const uint8_t* data, size_t n) = 0;
    virtual uint64_t Size() const = 0;
    virtual Status Truncate(uint64_t size) = 0;
    // Makes written bytes durable.
    virtual Status Sync() = 0;
    // Name used in messages (the file path).
    virtual const std::string& name() const = 0;
};

// Opens an existing file; `create` makes (or empties) it instead.
Result<std::unique_ptr<CdxPageStore>> OpenCdxFileStore(const std::filesystem::path& path,
                                                       bool writable, bool create = false);
// A store on a copy of `bytes`; `name` appears in messages.
std::unique_ptr<CdxPageStore> MakeCdxMemoryStore(std::string bytes, std::string name = "(memory)");

}  // namespace vux::xbase
