// The schema file (docs/vuxdb.md): one field per line "NAME TYPE [WIDTH [DEC]]",
// one tag per line "TAG NAME EXPR [FOR EXPR]"; '#' starts a comment (on a
// tag line only at its start: the expressions may use the operator #).
#include <filesystem>
#include <fstream>
#include <optional>
#include <iostream>
#include <sstream>

#include "codepage_mark.h"
#include "common.h"
#include "output.h"
#include "table_files.h"
#include "xbase/dbf_paths.h"
#include "xbase/index_table.h"

namespace vuxdb {

using namespace vux::xbase;

namespace {

std::string Trim(std::string s) {
    size_t b = s.find_first_not_of(" \t\r");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

int RunCreate(const Options& o) {
    Input input(o.args[1]);
    if (!input.ok()) return Fail(vux::Status::NotFound("no schema file " + o.args[1]));
    std::istream& in = input.stream();
    Schema schema;
    std::vector<IndexTagSpec> tags;
    std::string raw;
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        // '#' starts a comment; on a TAG line only at the line's start, as
        // '#' is also the xBase "not equal" of key and FOR expressions.
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        if (Upper(line.substr(0, 4)) != "TAG " && Upper(line.substr(0, 4)) != "TAG\t")
            line = Trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        auto bad = [&](const std::string& why) {
            return Fail(vux::Status::InvalidArgument(o.args[1] + " line " + std::to_string(lineNo) +
                                                     ": " + why));
        };
        if (Upper(first) == "TAG") {
            IndexTagSpec tag;
            words >> tag.name;
            std::string rest;
            std::getline(words, rest);
            rest = Trim(rest);
            size_t f = Upper(rest).find(" FOR ");
            tag.keyExpression = Trim(rest.substr(0, f));
            if (f != std::string::npos) tag.forExpression = Trim(rest.substr(f + 5));
            if (tag.name.empty() || tag.keyExpression.empty())
                return bad("TAG NAME EXPR [FOR EXPR]");
            tags.push_back(tag);
            continue;
        }
        FieldSpec field;
        std::string type;
        field.name = first;
        words >> type;
        if (type.size() != 1 ||
            !IsKnownFieldType(std::toupper(static_cast<unsigned char>(type[0])))) {
            return bad("unknown field type '" + type + "'");
        }
        field.type = static_cast<FieldType>(std::toupper(static_cast<unsigned char>(type[0])));
        words >> field.width >> field.decimals;
        schema.push_back(field);
    }
    if (schema.empty()) return Fail(vux::Status::InvalidArgument(o.args[1] + ": no fields"));

    // An existing table (any spelling of its name) is replaced only on request.
    std::optional<std::filesystem::path> existing = FindTableFile(o.args[0]);
    if (existing && !o.force) {
        return Fail(vux::Status::InvalidArgument(
            existing->string() + " exists: give --force to replace it (its records are lost)"));
    }
    // The table is marked with the code page its texts will be in.
    CreateOptions options;
    if (!o.codepage.empty()) {
        if (!vux::CodePage(o.codepage).valid()) {
            std::cerr << "vuxdb: unknown code page " << o.codepage << "\n";
            return kUsage;
        }
        options.codePageMark = MarkOfCodePage(o.codepage);
        if (options.codePageMark == 0)
            std::cerr << "vuxdb: no code-page mark names " << o.codepage
                      << ": the table is marked 0 (give --codepage " << o.codepage
                      << " whenever it is read)\n";
    }
    // Built whole under a working name, then put in place: a layout the
    // engine refuses (a tag name too long, a bad key) leaves nothing behind.
    const std::filesystem::path table = existing ? *existing : TableFileForCreate(o.args[0]);
    const std::filesystem::path work = WorkingName(table, "create");
    RemoveTableFiles(work);
    auto built = [&]() -> vux::Status {
        auto t = Table::Create(work, schema, options);
        if (!t.ok()) return t.status();
        if (!tags.empty()) {
            vux::Status s = CreateIndex(**t, tags);
            if (!s.ok()) return s;
        }
        return (*t)->Close();
    }();
    if (built.ok()) built = PutTableInPlace(work, table, NewMemo::Replaces);
    if (!built.ok()) {
        RemoveTableFiles(work);
        return Fail(built);
    }
    std::cout << "created " << schema.size() << " fields, " << tags.size() << " tags\n";
    return kOk;
}

}  // namespace vuxdb
