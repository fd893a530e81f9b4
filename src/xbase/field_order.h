// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// The values of one character field in sorted order, kept in memory for a
// field that no tag serves (a barcode looked up again and again). A table
// open in this process cannot change under it in another program
// (docs/formats/locking.md) and every change here moves the file's
// generation, so the order is exact while its generation is the file's.
// It is built only when the same field is asked for a second time while the
// table stays as it was: a one-off search reads the table once instead of
// sorting it, and a table that keeps changing is never sorted for nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/dbf_file.h"

namespace vux::xbase {

class FieldOrder : public DbfFile::Derived {
  public:
    // The order of field `field` (1-based, a character field) of `file` as
    // the file is now; nullptr when it is not built (the first request at
    // this generation, or the records could not be read).
    static const FieldOrder* Of(DbfFile& file, int field);

    uint32_t width() const { return width_; }
    size_t size() const { return recnos_.size(); }
    // Every record (deleted ones too), by the field's bytes, then record number.
    std::string_view key(size_t i) const { return {keys_.data() + i * width_, width_}; }
    uint32_t recno(size_t i) const { return recnos_[i]; }
    // The first place whose key is not below `key` (width() bytes).
    size_t LowerBound(std::string_view key) const;

  private:
    Status Build(DbfFile& file, int field);

    uint64_t generation_ = 0;  // of the built order; 0 = none
    uint64_t askedAt_ = 0;     // generation of the last request
    uint32_t width_ = 0;
    std::string keys_;
    std::vector<uint32_t> recnos_;
};

}  // namespace vux::xbase
