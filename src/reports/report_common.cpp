/*
 * Puts the device's current date and time into a report's print job.
 */
#include "reports/report_common.h"

#include "reports/report_dates.h"

namespace vux::reports {

void AddReportDate(print::CPrintJob& job) {
    job.AddValue("gl_datum_izpisa", TodayText());
    job.AddValue("gl_ura_izpisa", NowText());
}

}  // namespace vux::reports
