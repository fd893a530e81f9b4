/*
 * Moves rows between CSV files and tables. Import reads and converts the whole file in memory
 * first, so a bad value stops the command before anything is written. It then appends to a working
 * copy of the table, and the copy replaces the original only after every record and the close
 * succeed. Export writes a header of field names, then one line per record that is not deleted,
 * with texts decoded through the code page that CodePageFor picks.
 */
#include <filesystem>
#include <fstream>
#include <iostream>

#include "common.h"
#include "csv_import.h"
#include "output.h"
#include "table_files.h"
#include "xbase/field_codec.h"

namespace vuxdb {

using namespace vux::xbase;

namespace {

// Every row of the file checked and converted, before anything is written.
struct Rows {
    // fields holds table field numbers in CSV column order, and each row in values has one entry
    // per column.
    std::vector<int> fields;
    std::vector<std::vector<ImportValue>> values;
};

vux::Result<Rows> ReadRows(Table& t, const Options& o, const vux::CodePage& cp) {
    const std::string& file = o.args[1];
    Input in(file);
    if (!in.ok()) return vux::Status::NotFound("no file " + file);
    // '\t' as typed, a backslash and a t, means a tab; any other delimiter is its single
    // character, already checked in RunImportCsv.
    CsvReader reader(in.stream(), o.delimiter == "\\t" ? '\t' : o.delimiter[0]);
    std::vector<std::string> header, row;
    // The first row must be a header; each name must be a table field and may appear only once.
    if (!reader.Next(&header)) return vux::Status::InvalidArgument(file + ": empty");
    Rows rows;
    for (const std::string& name : header) {
        int n = t.FieldNumber(name);
        if (!n) return vux::Status::InvalidArgument(file + " line 1: no field " + name + " in the table");
        for (int seen : rows.fields)
            if (seen == n) return vux::Status::InvalidArgument(file + " line 1: field " + name + " twice");
        rows.fields.push_back(n);
    }
    ImportRules rules{o.decimalComma, o.allowCut};
    while (reader.Next(&row)) {
        std::string where = file + " line " + std::to_string(reader.line());
        // A row made of one empty value, as a blank line reads, is skipped rather than reported as
        // a short row.
        if (row.size() == 1 && row[0].empty()) continue;
        if (row.size() != rows.fields.size()) {
            return vux::Status::InvalidArgument(where + ": " + std::to_string(row.size()) +
                                                " values for " + std::to_string(rows.fields.size()) +
                                                " fields");
        }
        std::vector<ImportValue> values;
        for (size_t i = 0; i < row.size(); ++i) {
            // Conversion follows the decimal-comma and allow-cut options and the chosen code page.
            // The first failure names its line and the header's column name.
            auto v = ConvertValue(t.FieldAt(rows.fields[i]), row[i], rules, cp);
            if (!v.ok())
                return vux::Status::InvalidArgument(where + ", field " + header[i] + ": " +
                                                    v.status().message());
            values.push_back(std::move(*v));
        }
        rows.values.push_back(std::move(values));
    }
    return rows;
}

// Each row becomes one record. Blank values are skipped, and the field's type picks the setter;
// every type not listed is stored as a number. A failing row is cancelled and its status returned,
// and the copy is closed only once all rows are in.
vux::Status Append(Table& t, const Rows& rows) {
    Progress progress("import-csv " + t.alias(), rows.values.size());
    uint64_t done = 0;
    for (const auto& values : rows.values) {
        progress.Update(++done);
        // Each record is made in memory and appended whole.
        vux::Status s = t.BeginAppend();
        for (size_t i = 0; s.ok() && i < values.size(); ++i) {
            const ImportValue& v = values[i];
            if (v.blank) continue;
            int field = rows.fields[i];
            switch (t.FieldAt(field).type) {
                case FieldType::Logical: s = t.SetLogical(field, v.logical); break;
                case FieldType::Date: s = t.SetDate(field, v.date); break;
                case FieldType::Memo: s = t.SetMemo(field, v.text); break;
                case FieldType::Character: s = t.SetStr(field, v.text); break;
                default: s = t.SetNumber(field, v.number);
            }
        }
        if (s.ok()) s = t.FinishAppend();
        if (!s.ok()) {
            t.CancelAppend();
            return s;
        }
    }
    return t.Close();
}

}  // namespace

// All or nothing: every row is checked first; the rows are then appended to
// a copy of the table beside it, which replaces the table once complete.
// The table stays open meanwhile so other writers wait for the import.
int RunImportCsv(const Options& o) {
    // The delimiter is checked before the table is opened.
    if (o.delimiter.size() != 1 && o.delimiter != "\\t") {
        std::cerr << "vuxdb import-csv: --delimiter needs one character (or \\t)\n";
        return kUsage;
    }
    auto t = OpenTable(o.args[0], false);
    if (!t) return kDataError;
    auto cp = CodePageFor(*t, o);
    if (!cp) return kUsage;
    auto rows = ReadRows(*t, o, *cp);
    if (!rows.ok()) return Fail(rows.status());

    const std::filesystem::path table = t->path();
    const std::filesystem::path work = WorkingName(table, "import");
    RemoveTableFiles(work);  // left by an import that was cut off
    // The import works on a copy, so a failure leaves the table as it was, and the copy is removed
    // on any error.
    vux::Status s = CopyTableFiles(table, work);
    if (s.ok()) {
        auto copy = Table::Open(work, OpenOptions{});
        s = copy.ok() ? Append(**copy, *rows) : copy.status();
    }
    if (s.ok()) s = PutTableInPlace(work, table, NewMemo::Extends);
    if (!s.ok()) {
        RemoveTableFiles(work);
        return Fail(s);
    }
    t->Close();  // the replaced file: nothing of it is read again
    std::cout << "imported " << rows->values.size() << " records\n";
    return kOk;
}

int RunExportCsv(const Options& o) {
    auto t = OpenTable(o.args[0], true);
    if (!t) return kDataError;
    auto cp = CodePageFor(*t, o);
    if (!cp) return kUsage;
    Output out(o.args[1]);
    if (!out.ok()) return Fail(vux::Status::IoError("cannot write " + o.args[1]));
    // The header row lists the table's field names in field order, each passed through CsvQuote.
    for (int i = 1; i <= t->FieldCount(); ++i)
        out.stream() << (i > 1 ? "," : "") << CsvQuote(t->FieldAt(i).name);
    out.stream() << "\n";
    Progress progress("export-csv " + t->alias(), t->RecordCount());
    // Records are walked from Top with Skip(1) until Eof or a failed move. Deleted records are
    // passed over but still advance the progress.
    for (bool on = t->Top(); on && !t->Eof(); on = t->Skip(1)) {
        progress.Update(t->RecNo());
        if (t->Deleted()) continue;
        vux::Status unreadable;
        std::string line;
        for (int i = 1; i <= t->FieldCount(); ++i)
            line += (i > 1 ? "," : "") + CsvQuote(FieldText(*t, i, *cp, &unreadable));
        if (!unreadable.ok())
            return Fail(unreadable.WithContext("record " + std::to_string(t->RecNo())));
        out.stream() << line << "\n";
    }
    progress.Done();
    // A failed move ends the loop without a message, so lastError is checked after it. Write
    // failures are reported from Close.
    if (!t->lastError().ok()) return Fail(t->lastError());
    if (!out.Close()) return Fail(vux::Status::IoError("cannot write " + o.args[1]));
    return kOk;
}

}  // namespace vuxdb
