#include "demo_device.h"

#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "platform/codepage.h"
#include "platform/device_root.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/catalogue.h"
#include "store/data_table.h"
#include "store/paths.h"
#include "xbase/index_table.h"
#include "xbase/table.h"

namespace vux::vuxdb {
namespace fs = std::filesystem;
namespace {

// Writes each table as its rows come: the table made empty, every row made
// in memory and appended whole, then the index built from the records.
class DeviceTables : public DemoSink {
  public:
    explicit DeviceTables(const DemoProgress& progress) : progress_(progress) {}
    ~DeviceTables() override {
        if (table_) (void)table_->Close();  // a failure is what is reported
    }

    const std::string& table() const { return name_; }
    // "name: N records" per table made (and why one has no index), in the
    // order of the names.
    const std::map<std::string, std::string>& made() const { return made_; }

    Status Begin(const std::string& name, size_t rows) override {
        name_ = name;
        total_ = rows;
        done_ = 0;
        columns_.clear();
        layout_ = store::FindLayout(name);
        if (!layout_) return Status::InvalidArgument("no layout for table " + name);
        const std::string path = store::TablePath(name);
        // Rows first, index after: one bulk build instead of one update per record.
        if (Status s = store::DataTable::Create(path, *layout_, false); !s.ok()) return s;
        auto host = store::HostPath(path);
        if (!host.ok()) return host.status();
        auto opened = xbase::Table::Open(host.value());
        if (!opened.ok()) return opened.status();
        table_ = std::move(opened.value());
        return Status::Ok();
    }

    Status Row(const DemoRow& row) override {
        if (progress_ && (++done_ & 255) == 0) progress_(name_, done_, total_);
        Status s = table_->BeginAppend();
        for (size_t k = 0; k < row.size() && s.ok(); ++k) {
            auto column = ColumnOf(k, row[k].first);
            if (!column.ok()) {
                s = column.status();
                break;
            }
            s = Put(**column, row[k].first, row[k].second);
        }
        if (s.ok()) s = table_->FinishAppend();
        if (!s.ok()) table_->CancelAppend();
        return s;
    }

    Status End() override {
        if (progress_) progress_(name_, total_, total_);
        // The index is built from the records while the table is still
        // open; closing then stores the table with it.
        std::vector<xbase::IndexTagSpec> tags;
        for (const store::TagLayout& t : layout_->tags)
            tags.push_back({t.name, t.expression, t.filter});
        Status indexed = xbase::CreateIndex(*table_, tags);
        Status s = table_->Close();
        table_.reset();
        if (!s.ok()) return s;
        std::string& line = made_[name_];
        if (indexed.code() == Status::Code::NotSupported) {
            line = name_ + ": no index (" + indexed.message() + ")\n";
        } else if (!indexed.ok()) {
            return indexed;
        }
        line += name_ + ": " + std::to_string(total_) + " records\n";
        return Status::Ok();
    }

  private:
    // Where the k-th value of a row goes; the rows of a table name their
    // fields alike, so each name is looked up once per table.
    struct Column {
        std::string given;  // as the row names it
        int number = 0;     // in the table, from 1
        bool numeric = false;
    };

    Result<const Column*> ColumnOf(size_t k, const std::string& given) {
        if (k < columns_.size() && columns_[k].given == given) return &columns_[k];
        const std::string wanted = text::Upper(given);
        Column column{given, 0, false};
        for (size_t i = 0; i < layout_->fields.size(); ++i) {
            if (layout_->fields[i].name == wanted) {
                column.number = static_cast<int>(i) + 1;
                column.numeric = layout_->fields[i].type == 'N';
            }
        }
        if (column.number == 0)
            return Status::InvalidArgument("table " + layout_->name + " has no field " + given);
        if (columns_.size() <= k) columns_.resize(k + 1);
        columns_[k] = std::move(column);
        return &columns_[k];
    }

    // Numbers are decimal texts, the rest UTF-8 stored in the code page.
    Status Put(const Column& column, const std::string& given, const std::string& value) {
        if (!column.numeric) return table_->SetStr(column.number, codePage_.FromUtf8(value));
        // from_chars reads a plain decimal as strtod does, without its locale;
        // anything else is left to strtod.
        double number = 0;
        const char* last = value.data() + value.size();
        auto [at, error] = std::from_chars(value.data(), last, number);
        if (error != std::errc() || at != last) {
            char* end = nullptr;
            number = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0')
                return Status::InvalidArgument(given + "=" + value + " is not a number");
        }
        return table_->SetNumber(column.number, number);
    }

    const DemoProgress& progress_;
    const CodePage& codePage_ = CurrentCodePage();
    std::string name_;
    const store::TableLayout* layout_ = nullptr;
    std::unique_ptr<xbase::Table> table_;
    std::vector<Column> columns_;
    size_t total_ = 0, done_ = 0;
    std::map<std::string, std::string> made_;
};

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

    DeviceTables tables(progress);
    Status made = MakeDemoTables(sizes, tables);
    for (const auto& [name, line] : tables.made()) log << line;
    if (!made.ok()) return Status::IoError("table " + tables.table() + ": " + made.ToString());
    if (!resources.empty() && files::IsFolder(resources)) {
        if (Status s = CopyFolder(resources, data.value()); !s.ok()) return s;
        log << "printer definitions and templates from " << resources.string() << "\n";
    }
    return Status::Ok();
}

}  // namespace vux::vuxdb
