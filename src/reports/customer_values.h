// The customer block of a document printout. A customer whose payer
// (PLACNIK) is another customer of kupci is a branch: it prints as the
// branch and the payer prints as the customer. Otherwise (the payer is the
// customer itself, blank, or unknown) the branch values are empty and the
// customer prints as itself.
#pragma once

#include <string>

#include "print/printjob.h"
#include "store/data_table.h"

namespace vux::reports {

// Seeks `kupec` in `kupci` (KUPEC_TAG, whole value) and adds the gl_*
// customer and branch values. False, with nothing added, when the customer
// is not in kupci.
bool AddCustomerValues(print::CPrintJob& job, store::DataTable& kupci, const std::string& kupec);

}  // namespace vux::reports
