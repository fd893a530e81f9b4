/*
 * Prints the day's cash report from the archived document headers. Each header whose trimmed
 * DAT_VNOS equals today's document date becomes a numbered row, and its ZNESEK goes into the cash
 * or the other total by payment type. The tables live in an inner block, so they are closed before
 * the templates load and the printout is finished.
 */
#include "print/print_messages.h"
#include "reports/report_common.h"
#include "reports/report_dates.h"
#include "reports/reports.h"

namespace vux::reports {

bool PrintCashReport(print::CReportPrinter& printer, Output output) {
    print::CPrintJob& job = printer.job();
    if (!job.StartJob()) return false;
    AddReportDate(job);
    int rows = 0;
    {
        std::optional<store::DataTable> headers = OpenDataTable("glavearh");
        std::optional<store::DataTable> open = OpenDataTable("vsebdok");
        if (!headers || !open) {
            print::ShowError("Ne morem odpreti vseh potrebnih datotek");
            return false;
        }
        const std::string today = DocumentDateToday();
        double cash = 0, other = 0;
        for (bool on = headers->First(); on; on = headers->Next()) {
            const std::string datVnos = headers->Text("DAT_VNOS");
            // The whole date: 1/3/2005 must not take 1/3/20051.
            if (store::Trim(datVnos) != today) continue;
            // Only matching headers are counted, so row numbers run from 1 without gaps and
            // FinishPrintout gets the number of today's documents.
            ++rows;
            const double znesek = headers->Number("ZNESEK");
            const std::string tipPlac = headers->Text("TIP_PLAC");
            job.AddNumber("vs_zap_st", rows, 0);
            AddText(job, "vs_stevilka_dok", headers->Text("STEVILKA"));
            AddText(job, "vs_datum_kreiranja", datVnos);
            AddText(job, "vs_ura_kreiranja", headers->Text("URA_VNOS"));
            AddText(job, "vs_datum_izpisa", headers->Text("DAT_IZPIS"));
            AddText(job, "vs_ura_izpisa", headers->Text("URA_IZPIS"));
            job.AddNumber("vs_znesek", znesek, 2);
            AddText(job, "vs_tip_placila", tipPlac);
            (!tipPlac.empty() && tipPlac[0] == 'G' ? cash : other) += znesek;
        }
        job.AddNumber("ng_skupaj", cash + other, 2);
        job.AddNumber("ng_skupaj_gotovina", cash, 2);
        job.AddNumber("ng_skupaj_ostalo", other, 2);
    }
    if (!LoadReportTemplates(job, {"glava_blagajna.html", "glava2_blagajna.html",
                                   "vsebina_blagajna_labels.html", "vsebina_blagajna_values.html",
                                   "noga_blagajna.html"})) {
        return false;
    }
    return FinishPrintout(job, rows, output);
}

}  // namespace vux::reports
