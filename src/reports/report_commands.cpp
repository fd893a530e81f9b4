/*
 * Runs the Izpisi reports. Each Report maps to a title and a print function; PrintReport calls
 * that function on a printer made for the user, and PreviewReport hands it to ShowPreview.
 */
#include "reports/report_commands.h"

#include "reports/preview_dlg.h"
#include "reports/reports.h"

namespace vux::reports {
namespace {

struct ReportEntry {
    const char* title;
    bool (*print)(print::CReportPrinter&, Output);
};

ReportEntry EntryFor(Report report) {
    switch (report) {
        case Report::ByArticles: return {"Izpis po artiklih", PrintSalesByArticle};
        case Report::ByDocuments: return {"Izpis po dokumentih", PrintDocumentList};
        case Report::Stock: break;
    }
    // Stock, and any value outside the enum, falls through to the stock report.
    return {"Izpis zaloge", PrintStockReport};
}

print::JobSetup SetupFor(const std::string& currentUser) {
    print::JobSetup setup;
    setup.currentUser = currentUser;
    return setup;
}

}  // namespace

void PrintReport(Report report, const std::string& currentUser) {
    print::CReportPrinter printer(SetupFor(currentUser));
    EntryFor(report).print(printer, Output::Printer);
}

void PreviewReport(Report report, const std::string& currentUser) {
    const ReportEntry entry = EntryFor(report);
    ShowPreview(entry.title, entry.print, SetupFor(currentUser));
}

}  // namespace vux::reports
