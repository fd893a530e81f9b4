// Copying the open document into the archive tables. The finish itself
// (store/documents.h) runs these under its intent record.
#pragma once

#include "store/data_table.h"

namespace vux::store {

// Appends to `to` a copy of the current header record of `from`.
Status ArchiveHeader(DataTable& from, DataTable& to);

// Appends to `to` a copy of every line of `from`, in record order.
Status ArchiveLines(DataTable& from, DataTable& to);

}  // namespace vux::store
