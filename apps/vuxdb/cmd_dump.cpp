/*
 * Writes a table's records to standard output as plain lines, as CSV or as one JSON object, in
 * table order or in the order of a chosen tag. RunDump opens the table, picks the code page,
 * selects the tag and compiles the optional filter. WriteStart then writes the CSV header or the
 * JSON opening, and each record that passes is turned into field texts and handed to WriteRecord.
 * A failure partway through stops the output and returns the error code, and the JSON array is
 * closed only after the loop.
 */
#include <iostream>
#include <optional>

#include "common.h"
#include "output.h"
#include "xbase/expression.h"
#include "xbase/index_record.h"
#include "xbase/index_table.h"

namespace vuxdb {

using namespace vux::xbase;

namespace {

// One record in the chosen form; `first` is true for the first one written.
void WriteRecord(Table& t, const Options& o, const std::vector<std::string>& values, bool first) {
    const bool deleted = t.Deleted();
    std::string line;
    if (o.json) {
        // A comma is put before every record except the first, so the array has no trailing comma:
        // records 3 and 7 come out as "\n  {...},\n  {...}".
        line = std::string(first ? "\n" : ",\n") + "  {\"recno\": " + std::to_string(t.RecNo()) +
               ", \"deleted\": " + (deleted ? "true" : "false") + ", \"fields\": {";
        for (int i = 1; i <= t.FieldCount(); ++i)
            line += (i > 1 ? ", " : "") + JsonString(t.FieldAt(i).name) + ": " +
                    JsonValue(t.FieldAt(i), values[i - 1]);
        std::cout << line << "}}";
        return;
    }
    line = std::to_string(t.RecNo());
    if (o.csv) {
        // The second column is "*" or empty, to match the _RECNO,_DELETED header. For example,
        // deleted record 5 with values a and b gives "5,*,a,b", and live record 5 gives "5,,a,b".
        line += deleted ? ",*" : ",";
        for (const std::string& v : values) line += "," + CsvQuote(v);
    } else {
        // Plain form: the number, then "*" when the record is deleted, then "|" before each value,
        // as in "12*|abc|3".
        if (deleted) line += "*";
        for (const std::string& v : values) line += "|" + PlainEscape(v);
    }
    std::cout << line << "\n";
}

// Plain output has no header line; only JSON and CSV write one.
void WriteStart(Table& t, const Options& o) {
    if (o.json) {
        std::cout << "{\"table\": " << JsonString(t.path().string()) << ", \"records\": [";
    } else if (o.csv) {
        std::cout << "_RECNO,_DELETED";
        for (int i = 1; i <= t.FieldCount(); ++i) std::cout << "," << CsvQuote(t.FieldAt(i).name);
        std::cout << "\n";
    }
}

}  // namespace

int RunDump(const Options& o) {
    if (o.csv && o.json) {
        std::cerr << "vuxdb dump: --csv or --json, not both\n";
        return kUsage;
    }
    auto t = OpenTable(o.args[0], true);
    if (!t) return kDataError;
    auto cp = CodePageFor(*t, o);
    if (!cp) return kUsage;
    if (!o.tag.empty()) {
        vux::Status s = SelectTagOrListTags(*t, o.tag);
        if (!s.ok()) return Fail(s);
    }
    RecordFieldBinder binder(t->layout(), t->alias());
    RawRecordContext context(t->layout());
    std::optional<Expression> filter;
    if (!o.filter.empty()) {
        CompileOptions options;
        options.caseMap = &CaseMapForLanguageDriver(t->layout().languageDriver);
        // The filter is text typed by the user at the command line: it is the
        // expression itself, compiled (never executed as anything else).
        auto f = Expression::Compile(cp->FromUtf8(o.filter), binder, options);
        if (!f.ok()) return Fail(f.status());
        if (!f->IsLogical())
            return Fail(vux::Status::InvalidArgument("the filter must be a logical expression"));
        filter = std::move(*f);
    }
    WriteStart(*t, o);
    long shown = 0;
    std::vector<std::string> values(static_cast<size_t>(t->FieldCount()));
    // The loop ends when Top or Skip returns false or at Eof; a read error shows up only through
    // lastError, which is checked after the loop.
    for (bool on = t->Top(); on && !t->Eof(); on = t->Skip(1)) {
        // A negative limit means no limit, and a limit of 0 writes no record. Only written records
        // count toward it.
        if (o.limit >= 0 && shown >= o.limit) break;
        if (o.skipDeleted && t->Deleted()) continue;
        if (filter) {
            // The filter reads the current record's fields from its raw bytes, so the context is
            // reset for every record tested.
            context.Set(t->RecordBytes(), t->RecNo());
            auto pass = filter->Test(context);
            if (!pass.ok()) return Fail(pass.status());
            if (!*pass) continue;
        }
        // FieldText reports a bad field through this status; the status is checked once all fields
        // of the record have been converted.
        vux::Status unreadable;
        for (int i = 1; i <= t->FieldCount(); ++i)
            values[static_cast<size_t>(i - 1)] = FieldText(*t, i, *cp, &unreadable);
        if (!unreadable.ok()) return Fail(unreadable.WithContext("record " + std::to_string(t->RecNo())));
        // shown == 0 tells WriteRecord that no comma goes before this record.
        WriteRecord(*t, o, values, shown == 0);
        ++shown;
    }
    if (!t->lastError().ok()) return Fail(t->lastError());
    if (!t->order().status().ok()) return Fail(t->order().status());
    // The newline before "]" is written only when at least one record was, so an empty result is
    // "[]}".
    if (o.json) std::cout << (shown ? "\n" : "") << "]}\n";
    return kOk;
}

}  // namespace vuxdb
