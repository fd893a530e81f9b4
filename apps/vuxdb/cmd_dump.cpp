#include <iostream>
#include <optional>

#include "common.h"
#include "xbase/expression.h"
#include "xbase/index_record.h"
#include "xbase/index_table.h"

namespace vuxdb {

using namespace vux::xbase;

int RunDump(const Options& o) {
    auto t = OpenTable(o.args[0], true);
    if (!t) return kDataError;
    vux::CodePage cp(o.codepage);
    if (!cp.valid()) {
        std::cerr << "vuxdb: unknown code page " << o.codepage << "\n";
        return kUsage;
    }
    if (!o.tag.empty()) {
        vux::Status s = SelectTag(*t, o.tag);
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
        auto f = Expression::Compile(cp.FromUtf8(o.filter), binder, options);
        if (!f.ok()) return Fail(f.status());
        if (!f->IsLogical())
            return Fail(vux::Status::InvalidArgument("the filter must be a logical expression"));
        filter = std::move(*f);
    }
    long shown = 0;
    for (bool on = t->Top(); on && !t->Eof(); on = t->Skip(1)) {
        if (o.limit >= 0 && shown >= o.limit) break;
        if (filter) {
            context.Set(t->RecordBytes(), t->RecNo());
            auto pass = filter->Test(context);
            if (!pass.ok()) return Fail(pass.status());
            if (!*pass) continue;
        }
        std::string line = std::to_string(t->RecNo());
        if (!o.csv && t->Deleted()) line += "*";
        vux::Status unreadable;
        for (int i = 1; i <= t->FieldCount(); ++i) {
            std::string v = FieldText(*t, i, cp, &unreadable);
            line += o.csv ? "," + CsvQuote(v) : "|" + v;
        }
        if (!unreadable.ok()) return Fail(unreadable);
        std::cout << line << "\n";
        ++shown;
    }
    if (!t->lastError().ok()) return Fail(t->lastError());
    if (!t->order().status().ok()) return Fail(t->order().status());
    return kOk;
}

}  // namespace vuxdb
