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
    std::string tag, filter, codepage = "CP1250";
    bool csv = false;
    long limit = -1;
    bool force = false;         // create: replace an existing table
    bool decimalComma = false;  // import-csv: "1,50"
    bool allowCut = false;      // import-csv: cut long texts, round extra decimals
    std::string delimiter = ",";
};

struct Command {
    const char* name;
    const char* usage;  // arguments, shown by --help
    const char* summary;
    size_t positional;  // arguments required
    int (*run)(const Options& options);
    const char* options = "";  // accepted options besides --codepage, by name: "tag csv"
};

const std::vector<Command>& Commands();

int RunInfo(const Options& o);
int RunDump(const Options& o);
int RunSeek(const Options& o);
int RunCheck(const Options& o);
int RunReindex(const Options& o);
int RunCreate(const Options& o);
int RunImportCsv(const Options& o);
int RunExportCsv(const Options& o);

}  // namespace vuxdb
