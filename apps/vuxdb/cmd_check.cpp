/*
 * Implements vuxdb's check and reindex commands. check reads every record and memo, then checks
 * the index against the table if there is one and the records passed, and reports the result as
 * text or JSON. reindex rebuilds a readable index from its own tags. When the index is missing or
 * reports damage, it makes a new one from the catalogue, and it closes the table once the rebuild
 * succeeds.
 */
#include <iostream>
#include <vector>

#include "catalogue_tags.h"
#include "common.h"
#include "output.h"
#include "xbase/index_table.h"

namespace vuxdb {

using namespace vux::xbase;

namespace {

// Every record's deletion flag and every memo read back.
vux::Status CheckRecords(Table& t) {
    std::vector<int> memos;
    // Memo field numbers are gathered once, so each record reads back only those fields.
    for (int i = 1; i <= t.FieldCount(); ++i)
        if (t.FieldAt(i).IsMemo()) memos.push_back(i);
    Progress progress("check " + t.alias(), t.RecordCount());
    for (uint32_t r = 1; r <= t.RecordCount(); ++r) {
        // A failed Go returns the table's own error. The first unreadable memo stops the check,
        // with its record number added as context.
        if (!t.Go(r)) return t.lastError();
        for (int field : memos) {
            auto m = t.Memo(field);
            if (!m.ok()) return m.status().WithContext("record " + std::to_string(r));
        }
        progress.Update(r);
    }
    return vux::Status::Ok();
}

// In JSON mode one object goes to stdout, any error included, and the exit code follows s. Text
// mode hands failures to Fail instead.
int CheckResult(Table& t, const Options& o, const vux::Status& s, size_t tags, bool indexed) {
    if (o.json) {
        std::cout << "{\"table\": " << JsonString(t.path().string())
                  << ", \"ok\": " << (s.ok() ? "true" : "false")
                  << ", \"records\": " << t.RecordCount()
                  << ", \"index\": " << (indexed ? "true" : "false") << ", \"tags\": " << tags;
        if (!s.ok()) std::cout << ", \"error\": " << JsonString(s.ToString());
        std::cout << "}\n";
        return s.ok() ? kOk : kDataError;
    }
    if (!s.ok()) return Fail(s);
    if (!indexed)
        std::cout << "no index\n";
    else
        std::cout << "ok: " << tags << " tags agree with " << t.RecordCount() << " records\n";
    return kOk;
}

}  // namespace

int RunCheck(const Options& o) {
    auto t = OpenTable(o.args[0], true);
    if (!t) return kDataError;
    vux::Status s = CheckRecords(*t);
    TableIndex* index = IndexOf(*t);
    // The index is checked only after the records passed, so s holds the first failure of the two.
    if (s.ok() && index) {
        Progress progress("check the index of " + t->alias(), t->RecordCount());
        progress.Begin();
        s = CheckTable(*t);
    }
    // The tag count is reported only when an index exists and every check passed; otherwise it is
    // 0.
    return CheckResult(*t, o, s, index && s.ok() ? index->tagCount() : 0, index != nullptr);
}

// An index that can be read is rebuilt from its own tag definitions. One
// whose tag directory is damaged (or that is missing) is made anew from
// the program's catalogue when the table is one of the program's tables.
int RunReindex(const Options& o) {
    auto t = OpenTable(o.args[0], false);
    if (!t) return kDataError;
    TableIndex* index = IndexOf(*t);
    // An index counts as readable only if it exists and its damage() is ok. The progress total is
    // 0 on the catalogue path.
    const bool readable = index && index->damage().ok();
    Progress progress("reindex " + t->alias(), readable ? t->RecordCount() : 0);
    progress.Begin();
    vux::Status s;
    std::string done = "reindexed";
    if (readable) {
        s = ReindexTable(*t);
    } else {
        auto tags = CatalogueTags(*t);
        if (!tags.ok()) {
            // The message joins why the index cannot be used with why the catalogue has no tags
            // for the table, then tells how to make tags by hand.
            vux::Status why = index ? index->damage() : vux::Status::NotFound("no index");
            return Fail(vux::Status::Corruption(
                why.message() + "; " + tags.status().message() +
                ": make the tags with 'vuxdb index " + o.args[0] + " TAG KEY [--for EXPR]'"));
        }
        s = CreateIndex(*t, *tags);
        done = "made the index anew from the program's definitions of " + t->alias() + " (" +
               std::to_string(tags->size()) + " tags)";
    }
    // Close runs only after a successful rebuild, and its failure is reported like a rebuild
    // failure.
    if (s.ok()) s = t->Close();
    progress.Done();
    if (!s.ok()) return Fail(s);
    std::cout << done << "\n";
    return kOk;
}

}  // namespace vuxdb
