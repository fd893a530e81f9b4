// The temporary tables of a document print: filling them from the open
// document or from the archive, and removing them.
#include <array>

#include "platform/device_root.h"
#include "platform/files.h"
#include "print/print_messages.h"
#include "reports/document_print.h"
#include "store/catalogue.h"
#include "store/paths.h"

namespace vux::reports {

namespace {

bool CopyDataFile(const char* from, const char* to) {
    auto source = store::HostPath(store::TablePath(from));
    auto target = store::HostPath(store::TablePath(to));
    return source.ok() && target.ok() && files::Exists(*source) &&
           files::Copy(*source, *target).ok();
}

bool SameTrimmed(std::string_view stored, const std::string& wanted) {
    return store::Trim(stored) == store::Trim(wanted);
}

// Copies every field of the current record of `from` into a new record of
// `to`, by position; both have the fields of `layout` in its order.
bool CopyRecord(const store::DataTable& from, store::DataTable& to,
                const store::TableLayout& layout) {
    if (!to.AppendBlank().ok()) return false;
    for (size_t i = 0; i < layout.fields.size(); ++i) {
        const store::FieldLayout& field = layout.fields[i];
        const int position = static_cast<int>(i) + 1;
        const Status s = field.type == 'N' ? to.SetNumber(field.name, from.NumberAt(position))
                                           : to.SetText(field.name, from.TextAt(position));
        if (!s.ok()) return false;
    }
    return true;
}

}  // namespace

void ClearPrintTempTables() {
    for (const char* table : {"glavatmp", "vsebtmp", "prodaja_tmp"}) {
        // The index goes only after its table: a removal that fails leaves
        // a whole table behind (the next print replaces it), never a table
        // without the index it names.
        bool tableGone = true;
        for (const char* extension : {".dbf", ".cdx"}) {
            const std::filesystem::path path =
                CurrentDeviceRoot().ResolveOrEmpty(store::TablePath(table) + extension);
            if (!path.empty() && tableGone) tableGone = files::Remove(path).ok();
        }
    }
}

bool PrintOpenDocument(print::CReportPrinter& printer, Output output) {
    ClearTempTablesAtExit clear;
    // A copy that fails leaves nothing to print (and no message).
    if (!CopyDataFile("glavedok.dbf", "glavatmp.dbf") ||
        !CopyDataFile("vsebdok.dbf", "vsebtmp.dbf") ||
        !CopyDataFile("glavedok.cdx", "glavatmp.cdx") ||
        !CopyDataFile("vsebdok.cdx", "vsebtmp.cdx")) {
        return false;
    }
    return PrintDocument(printer, output);
}

bool PrintArchivedDocument(print::CReportPrinter& printer, const std::string& stevilka,
                           const std::string& kratica, Output output) {
    ClearTempTablesAtExit clear;
    ClearPrintTempTables();
    {
        const store::TableLayout& headerLayout = *store::FindLayout("glavearh");
        const store::TableLayout& lineLayout = *store::FindLayout("vseb_arh");
        std::optional<store::DataTable> headers = OpenDataTable("glavearh");
        std::optional<store::DataTable> lines = OpenDataTable("vseb_arh");
        std::optional<store::DataTable> headerCopy, lineCopy;
        if (headers && lines && CreateDataTable("glavatmp") && CreateDataTable("vsebtmp")) {
            headerCopy = OpenDataTable("glavatmp");
            lineCopy = OpenDataTable("vsebtmp");
        }
        if (!headerCopy || !lineCopy) {
            print::ShowError("Ne morem odpreti vseh potrebnih datotek");
            return false;
        }
        // Whole values: the number PT1004 must not also take PT10042.
        auto isWanted = [&](const store::DataTable& t) {
            return SameTrimmed(t.Text("STEVILKA"), stevilka) &&
                   SameTrimmed(t.Text("KRATICA"), kratica);
        };
        bool found = false;
        for (bool on = headers->First(); on && !found; on = headers->Next()) {
            if (!isWanted(*headers)) continue;
            found = true;
            if (!CopyRecord(*headers, *headerCopy, headerLayout)) {
                print::ShowError("Ne morem odpreti vseh potrebnih datotek");
                return false;
            }
        }
        if (!found) {
            print::ShowError("Ne najdem glave zahtevanega dokumenta");
            return false;
        }
        for (bool on = lines->First(); on; on = lines->Next()) {
            if (isWanted(*lines) && !CopyRecord(*lines, *lineCopy, lineLayout)) {
                print::ShowError("Ne morem odpreti vseh potrebnih datotek");
                return false;
            }
        }
        if (!headerCopy->Close().ok() || !lineCopy->Close().ok()) {
            print::ShowError("Ne morem odpreti vseh potrebnih datotek");
            return false;
        }
    }
    return PrintDocument(printer, output);
}

}  // namespace vux::reports
