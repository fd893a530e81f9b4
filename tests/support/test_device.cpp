/*
 * Builds and tears down TestDevice. The constructor makes a fresh folder under the system
 * temporary directory and creates My Documents/vux in it. It then makes that folder the current
 * device root and the scripted messages the current message sink. The destructor undoes both in
 * reverse order and deletes the folder. Tables are made and read back through the store's
 * catalogue layouts and DataTable, so tests see the same code page and padding the store uses.
 */
#include "support/test_device.h"

#include <atomic>
#include <fstream>

#include <unistd.h>

#include "platform/codepage.h"
#include "store/catalogue.h"
#include "store/data_table.h"
#include "store/field_texts.h"
#include "store/paths.h"

namespace vux::testing {
namespace fs = std::filesystem;

namespace {
// The name joins the pid, a process-wide counter and the running test's suite and name. For
// example, pid 4242, the third device, and Customers.FoundByWholeCode give
// vux_4242_2_Customers_FoundByWholeCode. Two devices in one test, or tests in separate processes,
// thus get different folders.
fs::path FreshFolder() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "x";
    for (char& c : name) {
        // Parameterized test names contain '/', which would otherwise make nested folders.
        if (c == '/') c = '_';
    }
    fs::path folder = fs::temp_directory_path() / ("vux_" + std::to_string(getpid()) + "_" +
                                                   std::to_string(counter++) + "_" + name);
    // Clears any leftover folder of the same name before it is made again.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}
}  // namespace

// previousRoot_ is read in the initializer, before the body replaces the current root; the member
// order root_ then previousRoot_ matches.
TestDevice::TestDevice() : root_(FreshFolder()), previousRoot_(CurrentDeviceRoot()) {
    fs::create_directories(root_ / "My Documents" / "vux");
    SetCurrentDeviceRoot(DeviceRoot(root_));
    window::SetCurrentMessages(&messages_);
}

TestDevice::~TestDevice() {
    window::SetCurrentMessages(nullptr);
    SetCurrentDeviceRoot(previousRoot_);
    // The error_code form keeps a failed deletion from throwing out of a destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

fs::path TestDevice::DataFolder() const {
    return root_ / "My Documents" / "vux";
}

fs::path TestDevice::Host(const std::string& devicePath) const {
    return DeviceRoot(root_).ResolveOrEmpty(devicePath);
}

void TestDevice::WriteSettings(const std::string& bytes) const {
    std::ofstream(root_ / "My Documents" / "vux.ini", std::ios::binary) << bytes;
}

void TestDevice::MakeTable(const std::string& table, const std::vector<Row>& rows) const {
    const store::TableLayout* layout = store::FindLayout(table);
    ASSERT_NE(layout, nullptr) << table;
    const std::string path = store::TablePath(table);
    // Create, then Open, then append each row, then Close. Each step is ASSERTed, which returns
    // early from this helper on the first failure.
    ASSERT_TRUE(store::DataTable::Create(path, *layout).ok()) << table;
    auto opened = store::DataTable::Open(path);
    ASSERT_TRUE(opened.ok()) << table << ": " << opened.status().ToString();
    store::DataTable& t = opened.value();
    for (const Row& row : rows) {
        Status s = store::AppendFieldTexts(t, *layout, row);
        ASSERT_TRUE(s.ok()) << table << ": " << s.ToString();
    }
    ASSERT_TRUE(t.Close().ok());
}

void TestDevice::MakeRequiredTables() const {
    for (const store::TableLayout* layout : store::RequiredTables()) MakeTable(layout->name);
}

std::vector<std::string> TestDevice::Rows(const std::string& table) const {
    std::vector<std::string> rows;
    auto opened = store::DataTable::Open(store::TablePath(table));
    EXPECT_TRUE(opened.ok()) << table;
    if (!opened.ok()) return rows;
    const store::TableLayout* layout = store::FindLayout(table);
    const int fields = static_cast<int>(layout->fields.size());
    for (bool on = opened->First(); on; on = opened->Next()) {
        std::string row;
        // Field numbers run from 1 to the layout's field count. Each text is trimmed and converted
        // from the current code page to UTF-8.
        for (int i = 1; i <= fields; ++i) {
            if (i > 1) row += "|";
            row += CurrentCodePage().ToUtf8(store::Trim(opened->TextAt(i)));
        }
        rows.push_back(row);
    }
    return rows;
}

uint32_t TestDevice::RecordCount(const std::string& table) const {
    auto opened = store::DataTable::Open(store::TablePath(table));
    // A table that will not open counts as 0 records, the same as an empty one.
    return opened.ok() ? opened->RecordCount() : 0;
}

}  // namespace vux::testing
