#include <cstdio>
#include <iostream>

#include "common.h"
#include "xbase/index_table.h"

namespace vuxdb {

using namespace vux::xbase;

int RunInfo(const Options& o) {
    auto t = OpenTable(o.args[0], true);
    if (!t) return kDataError;
    const DbfLayout& l = t->layout();
    char line[160];
    std::printf("table %s\n", t->path().c_str());
    std::snprintf(line, sizeof line,
                  "version 0x%02X, %u records of %u bytes, header %u bytes, flags 0x%02X, code "
                  "page mark 0x%02X\n",
                  l.version, t->RecordCount(), l.recordLength, l.headerLength, l.tableFlags,
                  l.languageDriver);
    std::cout << line;
    if (!t->recovered().empty()) std::cout << "recovered: " << t->recovered() << "\n";
    std::cout << "fields:\n";
    for (int i = 1; i <= t->FieldCount(); ++i) {
        const FieldInfo& f = t->FieldAt(i);
        std::snprintf(line, sizeof line, "  %2d %-10s %c %3u %u\n", i, f.name.c_str(),
                      static_cast<char>(f.type), f.width, f.decimals);
        std::cout << line;
    }
    bool memoOk = true;
    if (l.memoStyle != MemoStyle::None) {
        auto memo = t->file().memo();
        if (!memo.ok()) {
            std::cout << "memo file damaged: " << memo.status().ToString() << "\n";
            memoOk = false;
        }
    }
    TableIndex* index = IndexOf(*t);
    if (!index) {
        std::cout << "no index\n";
        return memoOk ? kOk : kDataError;
    }
    std::cout << "index " << index->path().string() << "\n";
    if (!index->damage().ok()) {
        std::cout << "  damaged: " << index->damage().ToString() << "\n";
        return kDataError;
    }
    for (size_t i = 0; i < index->tagCount(); ++i) {
        const CdxTag& tag = *index->tag(i).cdx;
        std::cout << "  " << tag.name()
                  << std::string(tag.name().size() < 10 ? 11 - tag.name().size() : 1, ' ')
                  << tag.keyExpression();
        if (!tag.forExpression().empty()) std::cout << "  FOR " << tag.forExpression();
        std::snprintf(line, sizeof line, "  (key %u bytes%s%s, options 0x%02X)", tag.keyLength(),
                      tag.unique() ? ", unique" : "", tag.descending() ? ", descending" : "",
                      tag.options());
        std::cout << line << "\n";
        if (!index->tag(i).keys) std::cout << "    " << index->tag(i).unusable.message() << "\n";
    }
    return memoOk ? kOk : kDataError;
}

}  // namespace vuxdb
