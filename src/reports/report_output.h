// What the printing operations share: where the finished printout goes
// (the printer, or only the page for a preview), values from tables made
// safe for the printer, the five templates, and table opening.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "print/printjob.h"
#include "store/data_table.h"

namespace vux::reports {

// Printer: the laid-out printout is sent (PrintPagedReport). Preview: it is
// only laid out; the bytes stay in the job's page for the preview to show.
enum class Output { Printer, Preview };

// The last step of every printout: lay out `rows` rows and send them
// (Printer) or keep them (Preview). True when sent, or laid out.
bool FinishPrintout(print::CPrintJob& job, int rows, Output output);

// A table text as bytes that can only print: control bytes (below 32 and
// DEL) become blanks, so no value from a table can put a printer command
// into the printout that the printer definition did not.
std::string PrintableText(std::string_view bytes);

// AddValue of a table text made printable.
void AddText(print::CPrintJob& job, std::string name, std::string_view bytes);

// The five template file names of a report, loaded in the usual order from
// the template folder; false after LoadTemplate has said which one failed.
struct TemplateNames {
    const char* header;
    const char* continuation;
    const char* labels;
    const char* row;
    const char* footer;
};
bool LoadReportTemplates(print::CPrintJob& job, const TemplateNames& names);

// A table of the data folder, or nothing when it cannot be opened.
std::optional<store::DataTable> OpenDataTable(std::string_view table);

// Creates an empty table of the data folder with its catalogue layout and tags.
bool CreateDataTable(std::string_view table);

}  // namespace vux::reports
