// Pieces the four reports share.
#pragma once

#include "print/printjob.h"

namespace vux::reports {

// gl_datum_izpisa and gl_ura_izpisa of a report: the device's date and time now.
void AddReportDate(print::CPrintJob& job);

}  // namespace vux::reports
