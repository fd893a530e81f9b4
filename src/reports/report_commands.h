// What the main screen's menu "Izpisi" runs: a report printed on a
// CReportPrinter made for the command (the user's login name for gl_user)
// and destroyed afterwards, or the same report on screen. The result is not
// looked at: the report and the job say what went wrong.
#pragma once

#include <string>

namespace vux::reports {

enum class Report { ByArticles, ByDocuments, Stock };

// "Izpis po artiklih", "Izpis po dokumentih", "Izpis zaloge".
void PrintReport(Report report, const std::string& currentUser);

// Their previews ("Predogled ..."): laid out without the start question
// and shown in CPreviewDlg; nothing is sent.
void PreviewReport(Report report, const std::string& currentUser);

}  // namespace vux::reports
