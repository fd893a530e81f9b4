#include <fstream>
#include <iostream>

#include "common.h"
#include "xbase/field_codec.h"

namespace vuxdb {

using namespace vux::xbase;

int RunImportCsv(const Options& o) {
    auto t = OpenTable(o.args[0], false);
    if (!t) return kDataError;
    std::ifstream in(o.args[1], std::ios::binary);
    if (!in) return Fail(vux::Status::NotFound("no file " + o.args[1]));
    vux::CodePage cp(o.codepage);
    std::vector<std::string> header, row;
    if (!ReadCsvRecord(in, &header))
        return Fail(vux::Status::InvalidArgument(o.args[1] + ": empty"));
    std::vector<int> fields;
    for (auto& name : header) {
        int n = t->FieldNumber(name);
        if (!n)
            return Fail(
                vux::Status::InvalidArgument(o.args[1] + ": no field " + name + " in the table"));
        fields.push_back(n);
    }
    long count = 0;
    for (long line = 2; ReadCsvRecord(in, &row); ++line) {
        if (row.size() == 1 && row[0].empty()) continue;
        if (row.size() != fields.size()) {
            return Fail(vux::Status::InvalidArgument(
                o.args[1] + " line " + std::to_string(line) + ": " + std::to_string(row.size()) +
                " values for " + std::to_string(fields.size()) + " fields"));
        }
        // Each row goes in whole or not at all.
        vux::Status s = t->BeginAppend();
        for (size_t i = 0; s.ok() && i < fields.size(); ++i) {
            const FieldInfo& f = t->FieldAt(fields[i]);
            switch (f.type) {
                case FieldType::Numeric:
                case FieldType::Float:
                case FieldType::Integer:
                case FieldType::Currency:
                case FieldType::Double:
                    s = t->SetNumber(fields[i], ParseNumber(row[i]));
                    break;
                case FieldType::Logical: {
                    auto l = row[i].empty() ? std::nullopt : ParseLogical(row[i][0]);
                    s = t->SetLogical(fields[i], l && *l);
                    break;
                }
                case FieldType::Date: {
                    auto d = ParseDate(row[i]);
                    s = t->SetDate(fields[i], d);
                    break;
                }
                case FieldType::Memo:
                    s = t->SetMemo(fields[i], cp.FromUtf8(row[i]));
                    break;
                default:
                    s = t->SetStr(fields[i], cp.FromUtf8(row[i]));
            }
        }
        if (s.ok()) s = t->FinishAppend();
        if (!s.ok()) {
            t->CancelAppend();
            return Fail(s);
        }
        ++count;
    }
    vux::Status s = t->Close();
    if (!s.ok()) return Fail(s);
    std::cout << "imported " << count << " records\n";
    return kOk;
}

int RunExportCsv(const Options& o) {
    auto t = OpenTable(o.args[0], true);
    if (!t) return kDataError;
    vux::CodePage cp(o.codepage);
    std::ofstream out(o.args[1], std::ios::binary | std::ios::trunc);
    if (!out) return Fail(vux::Status::IoError("cannot write " + o.args[1]));
    for (int i = 1; i <= t->FieldCount(); ++i)
        out << (i > 1 ? "," : "") << CsvQuote(t->FieldAt(i).name);
    out << "\n";
    for (bool on = t->Top(); on && !t->Eof(); on = t->Skip(1)) {
        if (t->Deleted()) continue;
        vux::Status unreadable;
        for (int i = 1; i <= t->FieldCount(); ++i)
            out << (i > 1 ? "," : "") << CsvQuote(FieldText(*t, i, cp, &unreadable));
        out << "\n";
        if (!unreadable.ok()) return Fail(unreadable);
    }
    if (!t->lastError().ok()) return Fail(t->lastError());
    out.close();
    if (!out) return Fail(vux::Status::IoError("cannot write " + o.args[1]));
    return kOk;
}

}  // namespace vuxdb
