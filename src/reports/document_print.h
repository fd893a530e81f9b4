// Printing a sales document: the open one, or one from the archive. The
// document is copied into the temporary tables glavatmp and vsebtmp, its
// values (customer or payer and branch, every line's amounts, the VAT bases
// and totals) go into the job's value table and the templates of its type
// and payment type lay it out. The document tables, the archive and the
// stock are only read; the temporary tables are removed after every print,
// whatever its outcome.
//
// The caller makes the CReportPrinter (with the program's user), writes the
// print date into the header beforehand when it prints, and opens again any
// table it shows afterwards. Every message is shown here or by the job.
#pragma once

#include <string>

#include "print/printjob.h"
#include "reports/report_output.h"

namespace vux::reports {

bool PrintOpenDocument(print::CReportPrinter& printer, Output output = Output::Printer);

// The archived document whose STEVILKA and KRATICA equal `stevilka` and
// `kratica` as whole values (blanks around them do not count).
bool PrintArchivedDocument(print::CReportPrinter& printer, const std::string& stevilka,
                           const std::string& kratica, Output output = Output::Printer);

// Prints the document held in glavatmp and vsebtmp.
bool PrintDocument(print::CReportPrinter& printer, Output output = Output::Printer);

// Deletes glavatmp, vsebtmp and prodaja_tmp (tables and indexes) from the
// data folder; missing files are no error.
void ClearPrintTempTables();

// Calls ClearPrintTempTables when the scope ends, on every path out.
struct ClearTempTablesAtExit {
    ~ClearTempTablesAtExit() { ClearPrintTempTables(); }
};

}  // namespace vux::reports
