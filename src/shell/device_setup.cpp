/*
 * Sets up and inspects tables and files on the device for scenarios, working through the
 * catalogue's layouts and device paths resolved against the current device root. Record operations
 * open the table, walk to the n-th live record with Seek, act on it, and return the status of
 * Close so that a failing write is reported. File helpers convert between UTF-8 and the code page
 * at the boundary. MakeMinimalDevice builds on CreateTable and AddRecord to produce a complete
 * small device.
 */
#include "shell/device_setup.h"

#include "platform/codepage.h"
#include "platform/device_root.h"
#include "platform/files.h"
#include "store/catalogue.h"
#include "store/data_table.h"
#include "store/field_texts.h"
#include "store/paths.h"

namespace vux::shell::setup {
namespace fs = std::filesystem;

namespace {

Result<const store::TableLayout*> Layout(const std::string& table) {
    const store::TableLayout* layout = store::FindLayout(table);
    // Tables unknown to the catalogue are refused before any file is touched.
    if (!layout) return Status::NotFound("no table " + table + " in the catalogue");
    return layout;
}

Result<store::DataTable> Open(const std::string& table) {
    auto opened = store::DataTable::Open(store::TablePath(table));
    if (!opened.ok())
        return Status::IoError("cannot open table " + table + ": " + opened.status().message());
    return std::move(opened.value());
}

// Positions on the n-th live record.
Status Seek(store::DataTable& t, const std::string& table, int n) {
    // Counts live records from 1 in the order First/Next yields them. n of 0 or below never
    // matches, and neither does n past the end: with 3 live records and n 5 the message reads "has
    // no record 5 (3 live)".
    int i = 0;
    for (bool on = t.First(); on; on = t.Next())
        if (++i == n) return Status::Ok();
    return Status::NotFound("table " + table + " has no record " + std::to_string(n) + " (" +
                            std::to_string(i) + " live)");
}

Result<fs::path> Host(const std::string& devicePath) {
    auto path = CurrentDeviceRoot().Resolve(devicePath);
    if (!path.ok()) return path.status();
    return path.value();
}

}  // namespace

Status CreateTable(const std::string& table) {
    auto layout = Layout(table);
    if (!layout.ok()) return layout.status();
    // The data folder is made first so that creating a table on a fresh device root does not fail
    // for want of a folder.
    if (Status s = MakeDeviceFolder(store::kDataFolder); !s.ok()) return s;
    return store::DataTable::Create(store::TablePath((*layout)->name), **layout);
}

Status RemoveTable(const std::string& table) {
    auto folder = Host(store::kDataFolder);
    if (!folder.ok()) return folder.status();
    // Each file that files::Find returns for the table name with each extension is removed, and
    // the first failed removal stops the loop and is returned.
    for (const char* ext : {".dbf", ".cdx", ".fpt"})
        for (const fs::path& p : files::Find(*folder, table + ext))
            if (Status s = files::Remove(p); !s.ok()) return s;
    return Status::Ok();
}

Status AddRecord(const std::string& table, const FieldValues& values) {
    auto layout = Layout(table);
    if (!layout.ok()) return layout.status();
    auto t = Open(table);
    if (!t.ok()) return t.status();
    // Values are written through the catalogue layout, so field names not in the layout are left
    // to AppendFieldTexts to judge.
    if (Status s = store::AppendFieldTexts(*t, **layout, values); !s.ok()) return s;
    return t->Close();
}

Status ChangeRecord(const std::string& table, int n, const FieldValues& values) {
    auto layout = Layout(table);
    if (!layout.ok()) return layout.status();
    auto t = Open(table);
    if (!t.ok()) return t.status();
    // Seek leaves the table on the n-th live record, which SetFieldTexts then changes in place.
    if (Status s = Seek(*t, table, n); !s.ok()) return s;
    if (Status s = store::SetFieldTexts(*t, **layout, values); !s.ok()) return s;
    return t->Close();
}

Status DeleteRecord(const std::string& table, int n) {
    auto t = Open(table);
    if (!t.ok()) return t.status();
    if (Status s = Seek(*t, table, n); !s.ok()) return s;
    // Deletion acts on the record Seek positioned on; later records move up by one in the live
    // numbering.
    if (Status s = t->DeleteCurrent(); !s.ok()) return s;
    return t->Close();
}

Result<int> LiveRecordCount(const std::string& table) {
    auto t = Open(table);
    if (!t.ok()) return t.status();
    int n = 0;
    // Counts by walking every live record, the same order and set that Seek numbers.
    for (bool on = t->First(); on; on = t->Next()) ++n;
    return n;
}

Result<std::map<std::string, std::string>> ReadRecord(const std::string& table, int n) {
    auto layout = Layout(table);
    if (!layout.ok()) return layout.status();
    auto t = Open(table);
    if (!t.ok()) return t.status();
    if (Status s = Seek(*t, table, n); !s.ok()) return s;
    std::map<std::string, std::string> fields;
    // Only the catalogue's fields are returned, each trimmed with store::Trim and converted to
    // UTF-8; a field holding only blanks gives an empty text.
    for (const store::FieldLayout& f : (*layout)->fields)
        fields[f.name] = CurrentCodePage().ToUtf8(store::Trim(t->Text(f.name)));
    return fields;
}

Status WriteDeviceFile(const std::string& devicePath, const std::string& utf8Text) {
    auto path = Host(devicePath);
    if (!path.ok()) return path.status();
    std::error_code ec;
    // Errors from making the parent folders are ignored here; if the folder is still missing,
    // WriteAll reports the failure.
    fs::create_directories(path->parent_path(), ec);
    return files::WriteAll(*path, CurrentCodePage().FromUtf8(utf8Text));
}

Status AppendDeviceFile(const std::string& devicePath, const std::string& utf8Text) {
    auto path = Host(devicePath);
    if (!path.ok()) return path.status();
    std::string bytes;
    // A missing file starts from empty, so appending to it behaves like WriteDeviceFile; an
    // existing one is read whole and written back with the new text added.
    if (files::Exists(*path)) {
        auto old = files::ReadAll(*path);
        if (!old.ok()) return old.status();
        bytes = old.value();
    }
    bytes += CurrentCodePage().FromUtf8(utf8Text);
    std::error_code ec;
    fs::create_directories(path->parent_path(), ec);
    return files::WriteAll(*path, bytes);
}

Status MakeDeviceFolder(const std::string& devicePath) {
    auto path = Host(devicePath);
    if (!path.ok()) return path.status();
    std::error_code ec;
    fs::create_directories(*path, ec);
    if (ec) return Status::IoError("cannot make " + devicePath + ": " + ec.message());
    return Status::Ok();
}

Status RemoveDevicePath(const std::string& devicePath) {
    auto path = Host(devicePath);
    if (!path.ok()) return path.status();
    // Refuses the resolved root itself so that removing "" or a path equal to the root cannot
    // erase the whole device.
    if (*path == CurrentDeviceRoot().root())
        return Status::InvalidArgument("the device root itself cannot be removed");
    std::error_code ec;
    // remove_all deletes a folder with its contents; a path that does not exist gives no error and
    // counts as success.
    fs::remove_all(*path, ec);
    if (ec) return Status::IoError("cannot remove " + devicePath + ": " + ec.message());
    return Status::Ok();
}

bool DevicePathExists(const std::string& devicePath) {
    auto path = Host(devicePath);
    return path.ok() && files::Exists(*path);
}

Result<std::string> ReadDeviceFile(const std::string& devicePath) {
    auto path = Host(devicePath);
    if (!path.ok()) return path.status();
    auto bytes = files::ReadAll(*path);
    if (!bytes.ok()) return bytes.status();
    return CurrentCodePage().ToUtf8(bytes.value());
}

Status MakeMinimalDevice() {
    // Every required table is created empty first, so the rows below land in fresh tables.
    for (const store::TableLayout* layout : store::RequiredTables())
        if (Status s = CreateTable(layout->name); !s.ok()) return s;
    // Rows are added in this order; the three splosni records supply the document types with their
    // prefixes, counters and stock direction.
    const std::vector<std::pair<std::string, FieldValues>> rows = {
        {"splosni",
         {{"MENU", "IZD"},
          {"KRATICA", "RAC"},
          {"PREDPONA", "05"},
          {"STEVILKA", "000123"},
          {"V_ZALOGO", "-"},
          {"LOK_VALUTA", "EUR"},
          {"OPIS", "Racun"}}},
        {"splosni",
         {{"MENU", "PRN"},
          {"KRATICA", "DOB"},
          {"PREDPONA", "05"},
          {"STEVILKA", "000040"},
          {"V_ZALOGO", "-"},
          {"LOK_VALUTA", "EUR"},
          {"OPIS", "Dobavnica"}}},
        {"splosni",
         {{"MENU", "PRE"},
          {"KRATICA", "PRE"},
          {"PREDPONA", "05"},
          {"STEVILKA", "000007"},
          {"V_ZALOGO", "+"},
          {"LOK_VALUTA", "EUR"},
          {"OPIS", "Prevzem"}}},
        {"login",
         {{"LOGIN", "janez"}, {"IME", "Janez Novak"}, {"GESLO", "Geslo1"}, {"AVTOR", "A"}}},
        {"artikli",
         {{"ARTIKEL", "1001"},
          {"NAZIV", "Mleko 1 l"},
          {"MERA", "KOS"},
          {"DAVEK", "9.5"},
          {"CENA1", "0.89"}}},
        {"artikli",
         {{"ARTIKEL", "1002"},
          {"NAZIV", "Kruh beli"},
          {"MERA", "KOS"},
          {"DAVEK", "9.5"},
          {"CENA1", "1.49"}}},
        {"zaloga", {{"ARTIKEL", "1001"}, {"ZALOGA", "20"}}},
        {"zaloga", {{"ARTIKEL", "1002"}, {"ZALOGA", "5"}}},
        {"kupci", {{"KUPEC", "000001"}, {"NAZIV_K1", "Trgovina Breza"}, {"KRAJ_K", "Celje"}}},
    };
    for (const auto& [table, values] : rows)
        if (Status s = AddRecord(table, values); !s.ok()) return s;
    return Status::Ok();
}

Result<FieldValues> ParseFieldValues(const std::vector<std::string>& words, size_t from) {
    FieldValues values;
    for (size_t i = from; i < words.size(); ++i) {
        size_t eq = words[i].find('=');
        // Split at the first '=': "A=b=c" gives field "A" with value "b=c", "KUPEC=" gives an
        // empty value, and "=x" or a word without '=' is refused. Words before `from` are skipped,
        // and an empty range gives an empty list.
        if (eq == std::string::npos || eq == 0)
            return Status::InvalidArgument("\"" + words[i] + "\" is not FIELD=value");
        values.emplace_back(words[i].substr(0, eq), words[i].substr(eq + 1));
    }
    return values;
}

}  // namespace vux::shell::setup
