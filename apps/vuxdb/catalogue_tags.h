// The index tags the program itself gives a table of its catalogue
// (src/store/catalogue.h): what an index of such a table is made from when
// its own tag definitions cannot be read.
#pragma once

#include <vector>

#include "platform/status.h"
#include "xbase/index_table.h"
#include "xbase/table.h"

namespace vuxdb {

// The catalogue's tags for `table` (by its file name), when the table is in
// the catalogue and its fields are the catalogue's, in the same order.
// NotFound otherwise, saying why.
vux::Result<std::vector<vux::xbase::IndexTagSpec>> CatalogueTags(vux::xbase::Table& table);

}  // namespace vuxdb
