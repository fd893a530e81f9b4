// vuxdb index TABLE TAG KEY [--for EXPR]: makes one tag on any table. The
// index is made anew with the tags it had (read from it, or from the
// program's catalogue when it cannot be read) and the new one, which
// replaces a tag of the same name.
#include <iostream>

#include "catalogue_tags.h"
#include "common.h"
#include "xbase/index_table.h"

namespace vuxdb {

using namespace vux::xbase;

int RunIndex(const Options& o) {
    auto t = OpenTable(o.args[0], false);
    if (!t) return kDataError;
    auto cp = CodePageFor(*t, o);
    if (!cp) return kUsage;
    IndexTagSpec made{o.args[1], cp->FromUtf8(o.args[2]), cp->FromUtf8(o.forExpression)};

    std::vector<IndexTagSpec> tags;
    TableIndex* index = IndexOf(*t);
    if (index && index->damage().ok()) {
        for (size_t i = 0; i < index->tagCount(); ++i) {
            const CdxTag& tag = *index->tag(i).cdx;
            tags.push_back({tag.name(), tag.keyExpression(), tag.forExpression(), tag.unique(),
                            tag.descending()});
        }
    } else if (index) {
        auto known = CatalogueTags(*t);
        std::cerr << "vuxdb: " << index->damage().ToString();
        if (known.ok()) {
            tags = *known;
            std::cerr << "; its other tags are made from the program's definitions\n";
        } else {
            std::cerr << "; the new index holds tag " << made.name << " only\n";
        }
    }
    bool replaced = false;
    for (IndexTagSpec& tag : tags) {
        if (NamesEqual(tag.name, made.name)) {
            tag = made;
            replaced = true;
        }
    }
    if (!replaced) tags.push_back(made);

    vux::Status s = CreateIndex(*t, tags);
    if (s.ok()) s = t->Close();
    if (!s.ok()) return Fail(s);
    std::cout << (replaced ? "replaced" : "made") << " tag " << made.name << "; the index has "
              << tags.size() << " tags\n";
    return kOk;
}

}  // namespace vuxdb
