/*
 * Shared steps of the reports: finishing a printout to the printer or the preview, making table
 * text printable, loading the five templates in a fixed order, and opening or creating tables of
 * the data folder.
 */
#include "reports/report_output.h"

#include "store/catalogue.h"
#include "store/paths.h"

namespace vux::reports {

bool FinishPrintout(print::CPrintJob& job, int rows, Output output) {
    // A printout past the bound is refused (the job says so) for the screen too.
    if (output == Output::Preview) return job.LayOutPagedReport(rows);
    return job.PrintPagedReport(rows);
}

std::string PrintableText(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes of 128 and above pass unchanged, so code-page letters stay; only ASCII control
        // bytes and DEL become blanks.
        if (b < 32 || b == 127) c = ' ';
    }
    return out;
}

void AddText(print::CPrintJob& job, std::string name, std::string_view bytes) {
    job.AddValue(std::move(name), PrintableText(bytes));
}

bool LoadReportTemplates(print::CPrintJob& job, const TemplateNames& names) {
    using print::TemplateKind;
    const std::pair<TemplateKind, const char*> order[] = {
        {TemplateKind::Header, names.header},  {TemplateKind::ContinuationHeader, names.continuation},
        {TemplateKind::Labels, names.labels},  {TemplateKind::Row, names.row},
        {TemplateKind::Footer, names.footer},
    };
    for (const auto& [kind, name] : order) {
        // Stops at the first template that fails to load; the later ones are not tried.
        if (!job.LoadTemplate(kind, "%s/%s", print::kTemplateFolder, name)) return false;
    }
    return true;
}

std::optional<store::DataTable> OpenDataTable(std::string_view table) {
    auto opened = store::DataTable::Open(store::TablePath(table));
    if (!opened.ok()) return std::nullopt;
    return std::move(opened.value());
}

bool CreateDataTable(std::string_view table) {
    const store::TableLayout* layout = store::FindLayout(table);
    // A table that is not in the catalogue gives false, and Create is never called.
    return layout && store::DataTable::Create(store::TablePath(table), *layout).ok();
}

}  // namespace vux::reports
