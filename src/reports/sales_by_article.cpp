/*
 * Prints the total quantity of each article over the archived and the open document lines. The
 * lines of both tables are summed into a map keyed by the stored article code. Each entry is then
 * looked up in the article table and added as one numbered row, and an unknown article stops the
 * report. The print temporary tables are cleared before prodaja_tmp is created and again once the
 * tables are closed, and the templates load after that.
 */
#include <map>

#include "print/print_messages.h"
#include "reports/document_print.h"
#include "reports/report_common.h"
#include "reports/reports.h"

namespace vux::reports {

bool PrintSalesByArticle(print::CReportPrinter& printer, Output output) {
    print::CPrintJob& job = printer.job();
    if (!job.StartJob()) return false;
    AddReportDate(job);
    ClearTempTablesAtExit clear;
    // Clears what an earlier print left behind, so CreateDataTable makes prodaja_tmp afresh.
    ClearPrintTempTables();
    int rows = 0;
    {
        const bool created = CreateDataTable("prodaja_tmp");
        std::optional<store::DataTable> archived = OpenDataTable("vseb_arh");
        std::optional<store::DataTable> open = OpenDataTable("vsebdok");
        std::optional<store::DataTable> artikli = OpenDataTable("artikli");
        std::optional<store::DataTable> splosni = OpenDataTable("splosni");
        if (!created || !archived || !open || !artikli || !splosni) {
            print::ShowError("Ne morem odpreti vseh potrebnih dbf datotek!", "Napaka!");
            return false;
        }
        // Summed by the stored (blank-padded) code, so the walk below runs
        // in the index's ascending order; one entry per article, whatever
        // the number of lines.
        std::map<std::string, double> sums;
        for (store::DataTable* lines : {&*archived, &*open}) {
            for (bool on = lines->First(); on; on = lines->Next()) {
                // Lines of both tables add into the same entry: a line of -2 and a line of 5 with
                // the same code give 3.
                sums[lines->Text("ARTIKEL")] += lines->Number("KOLICINA");
            }
        }
        for (const auto& [artikel, quantity] : sums) {
            // One article missing from artikli ends the whole report with no printout, not just
            // that row.
            if (!artikli->SeekExact("ART_TAG", "ARTIKEL", artikel)) {
                print::ShowError("V dokumentu je artikel ki ga ni v artikli.dbf");
                return false;
            }
            ++rows;
            job.AddNumber("vs_zap_st", rows, 0);
            AddText(job, "vs_sifra", artikel);
            job.AddNumber("vs_kolicina", quantity, 3);
            AddText(job, "vs_naziv", artikli->Text("NAZIV"));
            AddText(job, "vs_kratki_naziv", artikli->Text("NAZIV_K"));
            AddText(job, "vs_koda", artikli->Text("KODA"));
            AddText(job, "vs_koda_pakiranja", artikli->Text("KODA_PAK"));
            AddText(job, "vs_enota_mere", artikli->Text("MERA"));
            job.AddNumber("vs_ddv_odstotek", artikli->Number("DAVEK"), 2);
            AddText(job, "vs_tip_artikla", artikli->Text("TIP_ARTIKL"));
        }
    }
    // Runs after the block, when the tables opened above have been closed.
    ClearPrintTempTables();
    if (!LoadReportTemplates(job, {"glava_art.html", "glava2_art.html", "vsebina_art_labels.html",
                                   "vsebina_art_values.html", "noga_art.html"})) {
        return false;
    }
    return FinishPrintout(job, rows, output);
}

}  // namespace vux::reports
