#include "demo_device.h"

#include "platform/codepage.h"
#include "platform/device_root.h"
#include "platform/files.h"
#include "store/catalogue.h"
#include "store/data_table.h"
#include "store/paths.h"
#include "xbase/table.h"

namespace vux::vuxdb {
namespace fs = std::filesystem;
namespace {

char FieldType(const store::TableLayout& layout, const std::string& field) {
    for (const store::FieldLayout& f : layout.fields) {
        if (f.name == field) return f.type;
    }
    return 0;
}

Status WriteTable(const std::string& name, const std::vector<DemoRow>& rows, std::ostream& log,
                  const DemoProgress& progress) {
    const store::TableLayout* layout = store::FindLayout(name);
    if (!layout) return Status::InvalidArgument("no layout for table " + name);
    const std::string path = store::TablePath(name);
    // Rows first, index after: one bulk build instead of one update per field.
    if (Status s = store::DataTable::Create(path, *layout, false); !s.ok()) return s;
    auto host = store::HostPath(path);
    if (!host.ok()) return host.status();
    auto opened = xbase::Table::Open(host.value());
    if (!opened.ok()) return opened.status();
    xbase::Table& table = *opened.value();
    const CodePage& cp = CurrentCodePage();
    size_t done = 0;
    for (const DemoRow& row : rows) {
        if (progress && (++done & 255) == 0) progress(name, done, rows.size());
        // Each record is made in memory and appended whole.
        Status s = table.BeginAppend();
        for (const auto& [field, value] : row) {
            if (!s.ok()) break;
            const char type = FieldType(*layout, field);
            if (type == 0) s = Status::InvalidArgument(name + " has no field " + field);
            else if (type == 'N') s = table.SetNumber(field, std::stod(value));
            else s = table.SetStr(field, cp.FromUtf8(value));
        }
        if (s.ok()) s = table.FinishAppend();
        if (!s.ok()) {
            table.CancelAppend();
            return s;
        }
    }
    if (progress) progress(name, rows.size(), rows.size());
    if (Status s = table.Close(); !s.ok()) return s;
    Status indexed = store::DataTable::RebuildIndex(path, *layout);
    if (indexed.code() == Status::Code::NotSupported) {
        log << name << ": no index (" << indexed.message() << ")\n";
        return Status::Ok();
    }
    return indexed;
}

Status CopyFolder(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) return Status::IoError("cannot copy " + from.string() + ": " + ec.message());
    return Status::Ok();
}

}  // namespace

Status MakeDemoDevice(const fs::path& root, const DemoSizes& sizes, const fs::path& resources,
                      std::ostream& log, const DemoProgress& progress) {
    const DeviceRoot previous = CurrentDeviceRoot();
    SetCurrentDeviceRoot(DeviceRoot(root));
    struct Restore {
        DeviceRoot root;
        ~Restore() { SetCurrentDeviceRoot(root); }
    } restore{previous};

    // The folder spelled as on the device; later paths find it in any case.
    if (Status s = files::CreateFolder(root / "My Documents" / "vux"); !s.ok()) return s;
    auto data = store::HostPath(store::kDataFolder);
    if (!data.ok()) return data.status();
    for (const char* folder : {store::kDataFolder, store::kTransferFolder}) {
        // A folder that leads outside the root has no host path: say so.
        auto path = store::HostPath(folder);
        if (!path.ok()) return path.status();
        if (Status s = files::CreateFolder(path.value()); !s.ok()) return s;
    }
    auto settingsPath = store::HostPath("\\My documents\\vux.ini");
    if (!settingsPath.ok()) return settingsPath.status();
    const fs::path settings = settingsPath.value();
    if (Status s = files::WriteAll(settings, CurrentCodePage().FromUtf8(DemoSettingsFile()));
        !s.ok()) {
        return s;
    }
    log << settings.string() << "\n";

    const DemoTables tables = MakeDemoTables(sizes);
    for (const auto& [name, rows] : tables) {
        if (Status s = WriteTable(name, rows, log, progress); !s.ok()) {
            return Status::IoError("table " + name + ": " + s.ToString());
        }
        log << name << ": " << rows.size() << " records\n";
    }
    if (!resources.empty() && files::IsFolder(resources)) {
        if (Status s = CopyFolder(resources, data.value()); !s.ok()) return s;
        log << "printer definitions and templates from " << resources.string() << "\n";
    }
    return Status::Ok();
}

}  // namespace vux::vuxdb
