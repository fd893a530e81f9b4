// The production index of a table: the CDX file of the same name (or the one
// the table header's flag announces), opened with the table, shared by every
// handle of the table file, and kept current with every append, change,
// delete, recall, pack and zap. A handle walks a tag's order after
// SelectTag(); seeks use the selected tag, or the first tag without one.
//
// A damaged index never stops reading the table: the table opens, the index
// reports its damage (damage()), tag orders and writes refuse with that
// message, and ReindexTable() rebuilds the file from the tag definitions it
// holds.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "xbase/cdx_file.h"
#include "xbase/index_record.h"
#include "xbase/record_order.h"
#include "xbase/table.h"
#include "xbase/table_observer.h"

namespace vux::xbase {

// A tag to make: name (at most 10 characters), key and FOR expressions.
struct IndexTagSpec {
    std::string name;
    std::string keyExpression;
    std::string forExpression;
    bool unique = false;
    bool descending = false;
};

class TableIndex : public TableObserver {
  public:
    struct Tag {
        CdxTag* cdx = nullptr;
        std::optional<IndexKeyBuilder> keys;
        Status unusable;  // why keys cannot be computed (unknown field names...)
    };

    ~TableIndex() override;
    const std::filesystem::path& path() const { return indexPath_; }
    const Status& damage() const { return damage_; }
    // The file was found with changes not stored (a crash, a failed write):
    // it may not match the table and is not used until rebuilt.
    bool untrusted() const { return untrusted_; }
    size_t tagCount() const { return tags_.size(); }
    Tag& tag(size_t i) { return tags_[i]; }
    // By stored name (10 characters at most), ASCII case ignored.
    Tag* FindTag(std::string_view name);
    // Changes from this point on (a new file after a rebuild); orders holding
    // an older generation find their tag again by name.
    uint64_t generation() const { return generation_; }

    // Rebuilds every tag from the table's records into a fresh file.
    Status Reindex();
    // Each tag against keys computed afresh; the first difference as
    // Corruption naming file and tag.
    Status Check();
    Status Flush();

    Status BeforeRecordChange(const RecordChange& change) override;
    Status AfterRecordChange(const RecordChange& change) override;
    Status BeforeRewrite() override;
    Status AfterPack() override;
    Status AfterZap() override;
    void RewriteFailed() override;
    Status OnFlush() override { return Flush(); }
    void OnClose() override;

  private:
    friend Result<TableIndex*> AttachProductionIndex(Table& table);
    friend Status CreateIndex(Table& table, const std::vector<IndexTagSpec>& specs);
    TableIndex(DbfFile& file, std::filesystem::path tableFile, std::string alias);

    Status OpenFile(const std::filesystem::path& indexPath);
    void BindTags();
    Status Writable() const;
    // Builds the keys of every tag from the table's records, into `cdx`.
    Status BuildAll(CdxFile& cdx, std::vector<std::optional<IndexKeyBuilder>>& builders);
    Status RebuildFile(const std::vector<CdxTagDefinition>& defs);
    // Stops trusting the file: `why` becomes its damage, and nothing more is
    // written to it, so its "not stored" mark stays.
    void GiveUp(const Status& why);

    DbfFile& file_;
    std::filesystem::path tableFile_;
    std::filesystem::path indexPath_;
    std::string alias_;
    std::vector<std::string> longNames_;
    std::unique_ptr<RecordFieldBinder> binder_;
    std::unique_ptr<CdxFile> cdx_;
    std::vector<Tag> tags_;
    Status damage_;
    bool untrusted_ = false;
    bool missing_ = false;  // the table says it has an index; the file is gone
    bool changed_ = false;  // changes since the file was last stored
    // Sets the file's "not stored" mark before the first change.
    Status BeginChange();
    uint64_t generation_ = 0;
    // Keys of the record about to change, per tag: the old entry and the new
    // one, each with whether the record is in the tag. Kept between changes
    // so that their buffers are reused.
    struct PendingKeys {
        std::string was, now;
        bool hadWas = false, hasNow = false;
    };
    std::vector<PendingKeys> pending_;
    bool changePending_ = false;
};

// Opens the production index of the table's file unless it is open already;
// nullptr when the table has none. Fails only when a file cannot be read at
// all; a damaged index is attached and reports its damage.
Result<TableIndex*> AttachProductionIndex(Table& table);
// The attached index, or nullptr.
TableIndex* IndexOf(Table& table);

// An index found not stored after its last change (a crash, a failed write)
// is rebuilt from its own tag definitions when its table is opened for
// writing; the notice (set by the program) is called once for each such
// rebuild, with the index file and why it was not trusted. Opened read-only,
// such an index is attached untrusted and never used.
using IndexRebuiltNotice =
    std::function<void(const std::filesystem::path& index, const Status& why)>;
void SetIndexRebuiltNotice(IndexRebuiltNotice notice);

// Tag order for this handle ("" restores record order). NotFound for an
// unknown tag; the index's damage when it has any. The cursor stays on its record.
Status SelectTag(Table& table, std::string_view name);
// The selected tag's name, or "" in record order.
std::string SelectedTag(Table& table);

// Positions on the first key not below `value` in the selected tag (or the
// first tag): found when that key begins with `value`; eof when there is
// none. Values of numeric and date tags are given as text ("12.5",
// "YYYYMMDD").
Result<SeekResult> SeekValue(Table& table, std::string_view value);
// As SeekValue, but found only when the whole key equals `value` (blank
// padded): for looking up a known code, never matching a longer one.
Result<SeekResult> SeekWhole(Table& table, std::string_view value);

// Makes a new production index with `specs` (replacing any), builds it from
// the records and marks the table as having one.
Status CreateIndex(Table& table, const std::vector<IndexTagSpec>& specs);
// Rebuilds the production index from its own tag definitions.
Status ReindexTable(Table& table);
// Compares every tag with keys computed from the records.
Status CheckTable(Table& table);

// Sets (or clears) the "not stored" mark of the closed index file `cdx` and
// syncs it (docs/formats/cdx.md). Tools that put a table's files in place
// one by one mark the index while it and the table file may not belong
// together, so that no step leaves an index trusted beside another table.
Status SetIndexNotStored(const std::filesystem::path& cdx, bool set);

}  // namespace vux::xbase
