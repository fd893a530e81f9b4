// Preparing and checking a device's tables and files from outside the
// program's own commands: scenarios use these to set up a situation before
// the program starts and to check the tables after it. Texts are UTF-8
// (converted to the code page); tables are catalogue tables in the data
// folder, records are counted from 1 over live records in record order.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/status.h"

namespace vux::shell::setup {

using FieldValues = std::vector<std::pair<std::string, std::string>>;

// An empty table with the catalogue's fields and tags (replacing any).
Status CreateTable(const std::string& table);
// Removes the table's files (.DBF, .CDX, .FPT, any letter case).
Status RemoveTable(const std::string& table);
Status AddRecord(const std::string& table, const FieldValues& values);
Status ChangeRecord(const std::string& table, int n, const FieldValues& values);
Status DeleteRecord(const std::string& table, int n);

Result<int> LiveRecordCount(const std::string& table);
// The record's fields by name, trailing blanks removed.
Result<std::map<std::string, std::string>> ReadRecord(const std::string& table, int n);

// Writes a file under the device root (folders made as needed).
Status WriteDeviceFile(const std::string& devicePath, const std::string& utf8Text);
Status AppendDeviceFile(const std::string& devicePath, const std::string& utf8Text);
Status MakeDeviceFolder(const std::string& devicePath);
// Removes a file or a whole folder.
Status RemoveDevicePath(const std::string& devicePath);
bool DevicePathExists(const std::string& devicePath);
Result<std::string> ReadDeviceFile(const std::string& devicePath);

// Every required table, with three document types (IZD "RAC", PRN "DOB",
// PRE "PRE"), the user "janez" with password "Geslo1", two articles with
// stock and one customer. No settings file.
Status MakeMinimalDevice();

// "FIELD=value" words split at the first "=".
Result<FieldValues> ParseFieldValues(const std::vector<std::string>& words, size_t from);

}  // namespace vux::shell::setup
