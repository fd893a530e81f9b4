// pack, delete, recall and zap. Each works on a copy of the table beside it
// and puts the copy in place when it is complete (table_files.h), as
// import-csv does: stopped at any moment, the folder holds the table as it
// was or as it is meant to be, and a command that fails halfway changes
// nothing. The table stays open meanwhile so that other writers wait.
#include <charconv>
#include <functional>
#include <iostream>
#include <optional>

#include "common.h"
#include "output.h"
#include "table_files.h"
#include "xbase/expression.h"
#include "xbase/index_record.h"

namespace vuxdb {

using namespace vux::xbase;

namespace {

// Runs `change` on a copy of the table and puts the copy in place.
int ChangeTable(const std::string& name, const std::string& purpose, NewMemo memo,
                const std::function<vux::Status(Table& copy)>& change) {
    auto t = OpenTable(name, false);
    if (!t) return kDataError;
    const std::filesystem::path table = t->path();
    const std::filesystem::path work = WorkingName(table, purpose);
    RemoveTableFiles(work);  // left by a command that was cut off
    vux::Status s = CopyTableFiles(table, work);
    if (s.ok()) {
        auto copy = Table::Open(work, OpenOptions{});
        if (copy.ok()) {
            s = change(**copy);
            vux::Status closed = (*copy)->Close();
            if (s.ok()) s = closed;
        } else {
            s = copy.status();
        }
    }
    if (s.ok()) s = PutTableInPlace(work, table, memo);
    if (!s.ok()) {
        RemoveTableFiles(work);
        return Fail(s);
    }
    t->Close();  // the replaced file: nothing of it is read again
    return kOk;
}

// The records a delete or recall names: numbers given, or those the
// filter is true for.
vux::Result<std::vector<uint32_t>> ChosenRecords(Table& t, const Options& o) {
    std::vector<uint32_t> chosen;
    const bool byNumber = o.args.size() > 1;
    if (byNumber == !o.filter.empty())
        return vux::Status::InvalidArgument("give record numbers or --filter EXPR (one of them)");
    for (size_t i = 1; i < o.args.size(); ++i) {
        const std::string& text = o.args[i];
        uint32_t recno = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), recno);
        if (ec != std::errc() || end != text.data() + text.size() || recno < 1 ||
            recno > t.RecordCount()) {
            return vux::Status::InvalidArgument("'" + text + "' is not a record number (1 to " +
                                                std::to_string(t.RecordCount()) + ")");
        }
        chosen.push_back(recno);
    }
    if (byNumber) return chosen;
    auto cp = CodePageFor(t, o);
    if (!cp) return vux::Status::InvalidArgument("unknown code page " + o.codepage);
    RecordFieldBinder binder(t.layout(), t.alias());
    RawRecordContext context(t.layout());
    CompileOptions options;
    options.caseMap = &CaseMapForLanguageDriver(t.layout().languageDriver);
    // The filter typed at the command line is the expression itself, compiled.
    auto filter = Expression::Compile(cp->FromUtf8(o.filter), binder, options);
    if (!filter.ok()) return filter.status();
    if (!filter->IsLogical())
        return vux::Status::InvalidArgument("the filter must be a logical expression");
    for (uint32_t r = 1; r <= t.RecordCount(); ++r) {
        if (!t.Go(r)) return t.lastError();
        context.Set(t.RecordBytes(), r);
        auto pass = filter->Test(context);
        if (!pass.ok()) return pass.status().WithContext("record " + std::to_string(r));
        if (*pass) chosen.push_back(r);
    }
    return chosen;
}

int Mark(const Options& o, bool deleted) {
    const char* verb = deleted ? "delete" : "recall";
    size_t changed = 0;
    int code = ChangeTable(o.args[0], verb, NewMemo::Extends, [&](Table& copy) -> vux::Status {
        auto chosen = ChosenRecords(copy, o);
        if (!chosen.ok()) return chosen.status();
        for (uint32_t r : *chosen) {
            if (!copy.Go(r)) return copy.lastError();
            if (copy.Deleted() == deleted) continue;
            vux::Status s = deleted ? copy.Delete() : copy.Recall();
            if (!s.ok()) return s.WithContext("record " + std::to_string(r));
            ++changed;
        }
        return vux::Status::Ok();
    });
    if (code == kOk) std::cout << (deleted ? "deleted " : "recalled ") << changed << " records\n";
    return code;
}

}  // namespace

int RunDelete(const Options& o) {
    return Mark(o, true);
}

int RunRecall(const Options& o) {
    return Mark(o, false);
}

// Pack leaves the memo file as it is (the blocks of removed records stay
// unused), so the old table can still read it.
int RunPack(const Options& o) {
    uint32_t before = 0, after = 0;
    int code = ChangeTable(o.args[0], "pack", NewMemo::Extends, [&](Table& copy) {
        before = copy.RecordCount();
        vux::Status s = copy.Pack();
        after = copy.RecordCount();
        return s;
    });
    if (code == kOk)
        std::cout << "packed: " << before - after << " deleted records removed, " << after
                  << " kept\n";
    return code;
}

int RunZap(const Options& o) {
    if (!o.yes) {
        std::cerr << "vuxdb zap: every record of " << o.args[0]
                  << " would be lost; give --yes to remove them\n";
        return kUsage;
    }
    uint32_t before = 0;
    int code = ChangeTable(o.args[0], "zap", NewMemo::Replaces, [&](Table& copy) {
        before = copy.RecordCount();
        return copy.Zap();
    });
    if (code == kOk) std::cout << "zapped: " << before << " records removed\n";
    return code;
}

}  // namespace vuxdb
