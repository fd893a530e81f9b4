// The vuxdb command table: each command lives in its own cmd_*.cpp and is
// listed once in commands.cpp. Exit codes: 0 ok, 2 data error, 64 usage
// (the same usage code as every program of the project).
#pragma once

#include <string>
#include <vector>

namespace vuxdb {

constexpr int kOk = 0;
constexpr int kUsage = 64;
constexpr int kDataError = 2;

struct Options {
    std::vector<std::string> args;  // positional arguments after the command
    std::string tag, filter;
    std::string codepage;  // "" : the table's code-page mark, else CP1250
    bool csv = false;
    bool json = false;          // info, dump, check: one JSON document on stdout
    bool skipDeleted = false;   // dump: leave out records marked deleted
    long limit = -1;
    bool force = false;         // create: replace an existing table
    bool decimalComma = false;  // import-csv: "1,50"
    bool allowCut = false;      // import-csv: cut long texts, round extra decimals
    std::string delimiter = ",";
    std::string forExpression;  // index: the tag's FOR condition
    bool yes = false;           // zap: the records are really to go
};

struct Command {
    const char* name;
    const char* usage;  // arguments, shown by --help
    const char* summary;
    size_t positional;  // arguments required
    int (*run)(const Options& options);
    const char* options = "";  // accepted options besides --codepage, by name: "tag csv"
    bool morePositional = false;  // more arguments than `positional` allowed
};

const std::vector<Command>& Commands();

int RunInfo(const Options& o);
int RunSchema(const Options& o);
int RunDump(const Options& o);
int RunSeek(const Options& o);
int RunCheck(const Options& o);
int RunReindex(const Options& o);
int RunIndex(const Options& o);
int RunCreate(const Options& o);
int RunImportCsv(const Options& o);
int RunExportCsv(const Options& o);
int RunPack(const Options& o);
int RunDelete(const Options& o);
int RunRecall(const Options& o);
int RunZap(const Options& o);

}  // namespace vuxdb
