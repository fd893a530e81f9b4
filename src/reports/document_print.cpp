/*
 * Prints the document held in the temporary tables. The first record of glavatmp gives the number,
 * customer and dates, plus the type and payment type that name the templates; vsebtmp gives the
 * lines. Header templates load before the customer values, line templates before the lines, and
 * the footer template before the footer values. Each failure returns false at once, with a message
 * shown here or, for a template, by the job.
 */
#include "reports/document_print.h"

#include "print/print_messages.h"
#include "reports/customer_values.h"
#include "reports/document_lines.h"
#include "store/catalogue.h"
#include "store/paths.h"

namespace vux::reports {

namespace {

constexpr const char* kFolder = print::kTemplateFolder;

}  // namespace

bool PrintDocument(print::CReportPrinter& printer, Output output) {
    print::CPrintJob& job = printer.job();
    if (!job.StartJob()) return false;
    using print::TemplateKind;
    int rows = 0;
    {
        std::optional<store::DataTable> header = OpenDataTable("glavatmp");
        if (!header) {
            print::ShowError("Ne morem odpreti datoteke glavatmp.dbf");
            return false;
        }
        header->First();
        const std::string stevilka = header->Text("STEVILKA");
        const std::string kupec = header->Text("KUPEC");
        // Both codes are trimmed on the right so padding does not reach the file names. Example:
        // KRATICA "IZD  " and TIP_PLAC "G " choose glava_IZD_G.html and glava2_IZD_G.html in the
        // template folder.
        const std::string tipPlac = store::TrimRight(header->Text("TIP_PLAC"));
        const std::string kratica = store::TrimRight(header->Text("KRATICA"));

        if (!job.LoadTemplate(TemplateKind::Header, "%s/glava_%s_%s.html", kFolder, kratica,
                              tipPlac) ||
            !job.LoadTemplate(TemplateKind::ContinuationHeader, "%s/glava2_%s_%s.html", kFolder,
                              kratica, tipPlac)) {
            return false;
        }
        std::optional<store::DataTable> kupci = OpenDataTable("kupci");
        if (!kupci) {
            print::ShowError("Ne morem odpreti datoteke kupci.dbf");
            return false;
        }
        if (!AddCustomerValues(job, *kupci, kupec)) {
            print::ShowError("V glavi je podana sifra kupca ki je ni v kupci.dbf");
            return false;
        }
        AddText(job, "gl_stevilka_dok", stevilka);
        AddText(job, "gl_datum_kreiranja", header->Text("DAT_VNOS"));
        AddText(job, "gl_ura_kreiranja", header->Text("URA_VNOS"));
        AddText(job, "gl_datum_izpisa", header->Text("DAT_IZPIS"));
        AddText(job, "gl_ura_izpisa", header->Text("URA_IZPIS"));

        std::optional<store::DataTable> lines = OpenDataTable("vsebtmp");
        if (!lines) {
            print::ShowError("Ne morem odpreti datoteke vsebtmp.dbf");
            return false;
        }
        std::optional<store::DataTable> artikli = OpenDataTable("artikli");
        if (!artikli) {
            print::ShowError("Ne morem odpreti datoteke artikli.dbf");
            return false;
        }
        std::optional<store::DataTable> veterin = OpenDataTable("veterin");
        if (!veterin) {
            print::ShowError("Ne morem odpreti datoteke veterin.dbf");
            return false;
        }
        // The line templates depend on the type only; the header and footer ones depend on type
        // and payment type.
        if (!job.LoadTemplate(TemplateKind::Labels, "%s/vsebina_labels_%s.html", kFolder,
                              kratica) ||
            !job.LoadTemplate(TemplateKind::Row, "%s/vsebina_values_%s.html", kFolder, kratica)) {
            return false;
        }
        // Positions vsebtmp on its first line, where AddLineValues starts; a document without
        // lines is refused.
        if (!lines->First()) {
            print::ShowError("Ta dokument nima vnosov!");
            return false;
        }
        DocumentTotals totals;
        // artikli is passed by its optional so FindArticle can reopen it after an index rebuild; a
        // result of -1 means a line's article is missing.
        LineSources sources{*lines, artikli, *veterin};
        rows = AddLineValues(job, sources, totals);
        if (rows < 0) {
            print::ShowError("Napaka v datoteki vsebtmp.dbf\n Artikel ne obstaja");
            return false;
        }
        if (!job.LoadTemplate(TemplateKind::Footer, "%s/noga_%s_%s.html", kFolder, kratica,
                              tipPlac)) {
            return false;
        }
        AddFooterValues(job, totals);
    }  // every table is closed before the layout
    return FinishPrintout(job, rows, output);
}

}  // namespace vux::reports
