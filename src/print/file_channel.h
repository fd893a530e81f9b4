// The printer that is a file: every printout replaces "/printer_out.txt"
// under the device root. Flow control plays no part.
#pragma once

#include <filesystem>

#include "print/channel.h"

namespace vux::print {

class CFileChannel : public CPrinterChannel {
  public:
    CFileChannel() = default;
    ~CFileChannel() override;
    CFileChannel(const CFileChannel&) = delete;
    CFileChannel& operator=(const CFileChannel&) = delete;

    bool Open() override;
    bool Close() override;
    bool Read(uint8_t* buffer, size_t size, size_t* bytesRead) override;
    bool Write(const uint8_t* buffer, size_t length) override;

    // The host path of the output file.
    static std::filesystem::path OutputPath();

  private:
    int fd_ = -1;
};

}  // namespace vux::print
