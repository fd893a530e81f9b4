// xbase internal: only the engine and its tests include this header (docs/xbase.md).
// The database context: owns the tables opened or created through it until
// they are closed one by one or all together (CloseAll, e.g. at the end of
// a print job). One context serves the process.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"
#include "xbase/table.h"

namespace vux::xbase {

class Database {
  public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The table stays owned by the context; the pointer is valid until it is
    // closed through Close or CloseAll.
    Result<Table*> Open(const std::filesystem::path& path, OpenOptions options = {});
    Result<Table*> Create(const std::filesystem::path& path, const Schema& schema);
    Status Close(Table* table);
    // Closes every table; gives the first failure, closing the others anyway.
    Status CloseAll();

    size_t OpenCount() const { return tables_.size(); }
    // An open table of this context by alias (file name without extension), any case.
    Table* Find(std::string_view alias) const;

  private:
    std::vector<std::unique_ptr<Table>> tables_;
};

}  // namespace vux::xbase
