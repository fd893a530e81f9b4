// Small tables for grid tests, made in the test's device folder.
#pragma once

#include <string>
#include <vector>

#include "xbase/schema.h"

namespace vux::grid::testing {

// "\My documents\vux\<name>".
std::string DevicePath(const std::string& name);

// Table `name` with fields CODE C6, NAME C12, QTY N8.2. Record i (from 1)
// holds CODE "R00000i", NAME "name i", QTY i/4.
void MakeNumberedTable(const std::string& name, int records);
std::string CodeOf(int record);

// Any schema with rows of field texts (8-bit; numbers in decimal).
void MakeTable(const std::string& name, const xbase::Schema& schema,
               const std::vector<std::vector<std::string>>& rows);

// Marks record `recno` deleted.
void DeleteRecord(const std::string& name, int recno);

// A production index beside the table with one character tag per entry
// (tag name, field name), keys of live records only (FOR .NOT. DELETED()).
void MakeIndex(const std::string& name,
               const std::vector<std::pair<std::string, std::string>>& tags);

// Field `field` of record `recno`, as stored.
std::string StoredField(const std::string& name, int recno, int field);

}  // namespace vux::grid::testing
