/*
 * Reports a table's header, code page, fields, memo file state and index tags, either as aligned
 * text or as one JSON object. RunInfo opens the table, chooses the code page from the mark or
 * --codepage, and tries the memo file when the layout names one. It also finds the index and keeps
 * both findings in TableInfo, so WriteJson and the text path report the same state. Damage to the
 * memo file or the index does not stop the report; it is shown and makes the exit code kDataError.
 */
#include <cstdio>
#include <iostream>

#include "codepage_mark.h"
#include "common.h"
#include "output.h"
#include "xbase/index_table.h"

namespace vuxdb {

using namespace vux::xbase;

namespace {

// What info shows, gathered once for both forms.
struct TableInfo {
    // Also empty when the table has no memo file, because the memo is tried only when the layout
    // names a memo style.
    std::string memoDamage;  // empty when the memo file reads
    // Null when IndexOf finds no index for the table.
    TableIndex* index = nullptr;
};

std::string Hex2(unsigned value) {
    char buf[8];
    // %02X pads to two hex digits: 8 gives "0x08" and 200 gives "0xC8".
    std::snprintf(buf, sizeof buf, "0x%02X", value);
    return buf;
}

// "0xC8 (CP1250)", "0x00 (none: CP1250 used)", "0x68 (no code page known here: CP1250 used)".
std::string MarkText(uint8_t mark, const TableCodePage& used) {
    std::string named = CodePageOfMark(mark);
    std::string text = Hex2(mark);
    // CodePageOfMark returns "" for 0 as well, so 0 is tested first to print "(none)" rather than
    // "no code page known".
    if (mark == 0)
        text += " (none)";
    else if (named.empty())
        text += " (no code page known here)";
    else
        text += " (" + named + ")";
    // The page actually used follows, with where it came from, e.g. "0xC8 (CP1250); texts read as
    // CP1250 (code page mark)".
    return text + "; texts read as " + used.codePage.name() + " (" + used.source + ")";
}

int WriteJson(Table& t, const TableInfo& info, const TableCodePage& cp) {
    const DbfLayout& l = t.layout();
    std::string out = "{\"table\": " + JsonString(t.path().string()) +
                      ", \"version\": " + std::to_string(l.version) +
                      ", \"records\": " + std::to_string(t.RecordCount()) +
                      ", \"recordLength\": " + std::to_string(l.recordLength) +
                      ", \"headerLength\": " + std::to_string(l.headerLength) +
                      ", \"codePageMark\": " + std::to_string(l.languageDriver) +
                      ", \"codePage\": " + JsonString(cp.codePage.name()) +
                      ", \"codePageFrom\": " + JsonString(cp.source);
    if (!t.recovered().empty()) out += ", \"recovered\": " + JsonString(t.recovered());
    out += ",\n \"fields\": [";
    for (int i = 1; i <= t.FieldCount(); ++i) {
        const FieldInfo& f = t.FieldAt(i);
        // The first element is preceded by "\n  " and later ones by ",\n  ", so no comma is left
        // dangling.
        out += std::string(i > 1 ? ",\n  " : "\n  ") + "{\"name\": " + JsonString(f.name) +
               ", \"type\": " + JsonString(std::string(1, static_cast<char>(f.type))) +
               ", \"width\": " + std::to_string(f.width) +
               ", \"decimals\": " + std::to_string(f.decimals) + "}";
    }
    out += "]";
    if (!info.memoDamage.empty()) out += ",\n \"memoDamage\": " + JsonString(info.memoDamage);
    bool damaged = false;
    if (info.index) {
        out += ",\n \"index\": {\"file\": " + JsonString(info.index->path().string());
        // When the index is damaged, its damage is reported in place of the tag list, and the exit
        // code becomes kDataError.
        if (!info.index->damage().ok()) {
            damaged = true;
            out += ", \"damage\": " + JsonString(info.index->damage().ToString());
        } else {
            out += ", \"tags\": [";
            for (size_t i = 0; i < info.index->tagCount(); ++i) {
                const CdxTag& tag = *info.index->tag(i).cdx;
                out += std::string(i ? ",\n  " : "\n  ") + "{\"name\": " + JsonString(tag.name()) +
                       ", \"key\": " + JsonString(tag.keyExpression()) +
                       ", \"for\": " + JsonString(tag.forExpression()) +
                       ", \"keyLength\": " + std::to_string(tag.keyLength()) +
                       ", \"unique\": " + (tag.unique() ? "true" : "false") +
                       ", \"descending\": " + (tag.descending() ? "true" : "false");
                // A tag whose keys did not load is still listed, with the reason it cannot be
                // used.
                if (!info.index->tag(i).keys)
                    out += ", \"unusable\": " + JsonString(info.index->tag(i).unusable.message());
                out += "}";
            }
            out += "]";
        }
        out += "}";
    } else {
        out += ",\n \"index\": null";
    }
    std::cout << out << "}\n";
    // Memo or index damage gives kDataError even though the whole report was written.
    return damaged || !info.memoDamage.empty() ? kDataError : kOk;
}

}  // namespace

int RunInfo(const Options& o) {
    auto t = OpenTable(o.args[0], true);
    if (!t) return kDataError;
    const DbfLayout& l = t->layout();
    TableCodePage cp = ChooseCodePage(l.languageDriver, o.codepage);
    // ChooseCodePage checks the page a mark names itself and falls back to the default, so this
    // branch catches an unknown --codepage name.
    if (!cp.codePage.valid()) {
        std::cerr << "vuxdb: unknown code page " << o.codepage << "\n";
        return kUsage;
    }
    TableInfo info;
    if (l.memoStyle != MemoStyle::None) {
        auto memo = t->file().memo();
        if (!memo.ok()) info.memoDamage = memo.status().ToString();
    }
    info.index = IndexOf(*t);
    if (o.json) return WriteJson(*t, info, cp);

    // Each formatted line fits in 160 bytes; snprintf cuts a longer one short rather than writing
    // past the buffer.
    char line[160];
    std::printf("table %s\n", t->path().c_str());
    std::snprintf(line, sizeof line,
                  "version 0x%02X, %u records of %u bytes, header %u bytes, flags 0x%02X\n",
                  l.version, t->RecordCount(), l.recordLength, l.headerLength, l.tableFlags);
    std::cout << line << "code page mark " << MarkText(l.languageDriver, cp) << "\n";
    if (!t->recovered().empty()) std::cout << "recovered: " << t->recovered() << "\n";
    std::cout << "fields:\n";
    for (int i = 1; i <= t->FieldCount(); ++i) {
        const FieldInfo& f = t->FieldAt(i);
        // The field number is right-aligned in 2 columns, the name padded to 10, then the type
        // letter, the width in 3 columns and the decimals.
        std::snprintf(line, sizeof line, "  %2d %-10s %c %3u %u\n", i, f.name.c_str(),
                      static_cast<char>(f.type), f.width, f.decimals);
        std::cout << line;
    }
    const bool memoOk = info.memoDamage.empty();
    if (!memoOk) std::cout << "memo file damaged: " << info.memoDamage << "\n";
    TableIndex* index = info.index;
    if (!index) {
        std::cout << "no index\n";
        return memoOk ? kOk : kDataError;
    }
    std::cout << "index " << index->path().string() << "\n";
    // A damaged index ends the report here, because its tags cannot be listed.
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
