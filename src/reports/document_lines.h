// The row values of a document printout: every line of vsebtmp with its
// article, veterinary certificate and computed amounts, and the footer's
// totals and VAT bases.
#pragma once

#include <optional>

#include "print/printjob.h"
#include "reports/line_values.h"
#include "store/data_table.h"

namespace vux::reports {

struct LineSources {
    store::DataTable& lines;  // positioned on the first line
    // Reopened after an index rebuild, hence held by optional.
    std::optional<store::DataTable>& artikli;
    store::DataTable& veterin;
};

// Adds the values of every line from the current one on, in stored order,
// numbered from 1, and sums them into `totals`. The number of lines, or -1
// when a line's article is not in artikli even after its index is rebuilt.
int AddLineValues(print::CPrintJob& job, LineSources& sources, DocumentTotals& totals);

void AddFooterValues(print::CPrintJob& job, const DocumentTotals& totals);

}  // namespace vux::reports
