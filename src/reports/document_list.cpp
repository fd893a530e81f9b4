/*
 * Prints the list of sales documents: every header of the archive glavearh in stored order, then
 * the open document's header from glavedok. Each becomes a numbered row with the customer's name
 * and tax number from kupci. A table that fails to open, or a header whose customer is missing
 * from kupci, ends the print with a message and false.
 */
#include "print/print_messages.h"
#include "reports/document_print.h"
#include "reports/report_common.h"
#include "reports/reports.h"

namespace vux::reports {

namespace {

// Reads the customer's fields from the current record of kupci, so the caller seeks the customer
// first.
void AddDocumentRow(print::CPrintJob& job, int n, const store::DataTable& header,
                    const store::DataTable& kupci) {
    job.AddNumber("vs_zap_st", n, 0);
    AddText(job, "vs_sifra_kupca", header.Text("KUPEC"));
    AddText(job, "vs_naziv_kupca", kupci.Text("NAZIV_K1"));
    AddText(job, "vs_stevilka_dok", header.Text("STEVILKA"));
    AddText(job, "vs_tip_dok", header.Text("KRATICA"));
    job.AddNumber("vs_znesek", header.Number("ZNESEK"), 2);
    AddText(job, "vs_datum_izpisa", header.Text("DAT_IZPIS"));
    AddText(job, "vs_ura_izpisa", header.Text("URA_IZPIS"));
    AddText(job, "vs_datum_kreiranja", header.Text("DAT_VNOS"));
    AddText(job, "vs_ura_kreiranja", header.Text("URA_VNOS"));
    AddText(job, "vs_nacin_placila", header.Text("TIP_PLAC"));
    AddText(job, "vs_ds_kupca", kupci.Text("DAVCNA_ST"));
}

}  // namespace

bool PrintDocumentList(print::CReportPrinter& printer, Output output) {
    print::CPrintJob& job = printer.job();
    if (!job.StartJob()) return false;
    AddReportDate(job);
    ClearPrintTempTables();
    int rows = 0;
    {
        std::optional<store::DataTable> kupci = OpenDataTable("kupci");
        std::optional<store::DataTable> archived = OpenDataTable("glavearh");
        std::optional<store::DataTable> open = OpenDataTable("glavedok");
        if (!kupci || !archived || !open) {
            print::ShowError("Ne morem odpreti vseh potrebnih datotek");
            return false;
        }
        // rows grows only for a row that was added, so numbers run from 1 without gaps. The first
        // missing customer stops the whole list before any template is loaded.
        auto addRow = [&](const store::DataTable& header) {
            if (!kupci->SeekExact("KUPEC_TAG", "KUPEC", header.Text("KUPEC"))) {
                print::ShowError("V dokumentu je kupec ki ga ni v kupci.dbf");
                return false;
            }
            AddDocumentRow(job, ++rows, header, *kupci);
            return true;
        };
        for (bool on = archived->First(); on; on = archived->Next()) {
            if (!addRow(*archived)) return false;
        }
        // The open document last, when there is one.
        if (open->First() && !addRow(*open)) return false;
    }
    if (!LoadReportTemplates(job, {"glava_dok.html", "glava2_dok.html", "vsebina_dok_labels.html",
                                   "vsebina_dok_values.html", "noga_dok.html"})) {
        return false;
    }
    return FinishPrintout(job, rows, output);
}

}  // namespace vux::reports
