/*
 * Shared helpers for the vuxdb commands: opening a table, choosing the code page for its texts,
 * selecting an index tag with a useful error, and turning field values and CSV records into text.
 * On failure the helpers print a "vuxdb: " line to stderr and give nullptr, nullopt or kDataError,
 * so a command only has to test the result and return.
 */
#include "common.h"

#include <cstdio>
#include <iostream>

#include "codepage_mark.h"
#include "xbase/index_table.h"

namespace vuxdb {

using namespace vux;
using namespace vux::xbase;

// The error is already printed when nullptr comes back, so callers only test the pointer.
std::unique_ptr<Table> OpenTable(const std::string& path, bool readOnly) {
    OpenOptions o;
    o.readOnly = readOnly;
    auto t = Table::Open(path, o);
    if (!t.ok()) {
        std::cerr << "vuxdb: " << t.status().ToString() << "\n";
        return nullptr;
    }
    return std::move(*t);
}

// The table's language-driver mark and the --codepage text go through ChooseCodePage; an invalid
// result is reported with the --codepage text as it was given.
std::optional<vux::CodePage> CodePageFor(Table& t, const Options& o) {
    TableCodePage chosen = ChooseCodePage(t.layout().languageDriver, o.codepage);
    if (!chosen.codePage.valid()) {
        std::cerr << "vuxdb: unknown code page " << o.codepage << "\n";
        return std::nullopt;
    }
    return chosen.codePage;
}

Status SelectTagOrListTags(Table& t, const std::string& tag) {
    Status s = SelectTag(t, tag);
    TableIndex* index = IndexOf(t);
    // Every outcome except an unknown tag in a readable index is returned unchanged: a success, a
    // table with no index, a damaged index, or a tag that exists but failed for another reason.
    if (s.ok() || !index || !index->damage().ok() || index->FindTag(tag)) return s;
    std::string names;
    for (size_t i = 0; i < index->tagCount(); ++i)
        names += (i ? ", " : "") + index->tag(i).cdx->name();
    return Status::NotFound(index->path().string() + ": no tag " + tag +
                            (names.empty() ? "; the index has no tags" : "; its tags: " + names));
}

int Fail(const Status& s) {
    std::cerr << "vuxdb: " << s.ToString() << "\n";
    return kDataError;
}

std::string FieldText(Table& t, int field, const CodePage& cp, Status* error) {
    const FieldInfo& f = t.FieldAt(field);
    std::string text;
    switch (f.type) {
        case FieldType::Integer:
        case FieldType::Currency:
        case FieldType::Double: {
            char buf[64];
            // Integer prints with no decimals, Currency and Double with four, so 12.5 in a
            // currency field reads 12.5000.
            std::snprintf(buf, sizeof buf, "%.*f", f.type == FieldType::Integer ? 0 : 4,
                          t.Number(field));
            text = buf;
            break;
        }
        case FieldType::DateTime: {
            auto v = t.DateTimeValue(field);
            if (v) {
                char buf[40];
                // The time part is milliseconds since midnight, so 45296000 gives 12:34:56; a
                // missing value leaves the text empty.
                std::snprintf(buf, sizeof buf, "%04d%02d%02d %02d:%02d:%02d", v->date.year,
                              v->date.month, v->date.day, v->milliseconds / 3600000,
                              v->milliseconds / 60000 % 60, v->milliseconds / 1000 % 60);
                text = buf;
            }
            break;
        }
        case FieldType::Memo: {
            auto m = t.Memo(field);
            // Only the first memo failure is stored, so across several fields the caller sees the
            // earliest one; memo fields need a non-null `error`.
            if (m.ok())
                text = *m;
            else if (error->ok())
                *error = m.status();
            break;
        }
        default:
            text = t.Str(field);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // Numeric and Float values are stored right-aligned, so their leading blanks go as well; other
    // types keep theirs.
    size_t lead = f.type == FieldType::Numeric || f.type == FieldType::Float
                      ? text.find_first_not_of(' ')
                      : 0;
    if (lead != std::string::npos && lead > 0) text.erase(0, lead);
    // Memo texts are in the table's code page like character fields; binary
    // ones (and binary character fields) are passed on as they are.
    bool binary = f.flags & kFieldBinary;
    bool text8 = f.type == FieldType::Character || f.type == FieldType::Memo;
    // Numbers and dates are ASCII already; only non-binary character and memo texts are converted
    // from the code page.
    return binary || !text8 ? text : cp.ToUtf8(text);
}

std::string CsvQuote(const std::string& s) {
    // Quoting is needed only for a comma, quote, CR or LF; each inner quote is doubled, so a"b
    // becomes "a""b".
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

bool ReadCsvRecord(std::istream& in, std::vector<std::string>* fields) {
    fields->clear();
    // False only when the stream is already at its end; an empty line gives one empty field.
    if (in.peek() == EOF) return false;
    std::string field;
    bool quoted = false, any = false;
    int c;
    while ((c = in.get()) != EOF) {
        any = true;
        if (quoted) {
            if (c == '"') {
                if (in.peek() == '"') {
                    field += '"';
                    in.get();
                } else {
                    quoted = false;
                }
            } else {
                field += static_cast<char>(c);
            }
        } else if (c == '"') {
            // A quote switches to quoted mode anywhere, not only at a field's start.
            quoted = true;
        } else if (c == ',') {
            fields->push_back(field);
            field.clear();
        } else if (c == '\n') {
            break;
        } else if (c != '\r') {
            // A CR outside quotes is dropped, so CRLF files read like LF ones.
            field += static_cast<char>(c);
        }
    }
    if (any) fields->push_back(field);
    return any;
}

}  // namespace vuxdb
