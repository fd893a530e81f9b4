// The four summary reports, each printed through the paged layout with
// templates of its own from the template folder. Every report starts the
// job (the user is asked to get the printer ready), reads its tables, adds
// its values, closes its tables and lays the printout out; a failure says
// why and sends nothing. Reports change no data.
#pragma once

#include "print/printjob.h"
#include "reports/report_output.h"

namespace vux::reports {

// The documents of the archive entered today (DAT_VNOS), with the cash
// total (payment type starting with "G"), the other total and their sum.
bool PrintCashReport(print::CReportPrinter& printer, Output output = Output::Printer);

// Every stock row with a quantity other than 0, with its article.
bool PrintStockReport(print::CReportPrinter& printer, Output output = Output::Printer);

// The quantities of every article over all archived and open lines, each
// with its sign, in ascending article code.
bool PrintSalesByArticle(print::CReportPrinter& printer, Output output = Output::Printer);

// Every archived document, then the open one, with its customer.
bool PrintDocumentList(print::CReportPrinter& printer, Output output = Output::Printer);

}  // namespace vux::reports
