#include "xbase/index_table.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/file_system.h"
#include "xbase/cdx_layout.h"
#include "xbase/index_dbc.h"
#include "xbase/index_order.h"

namespace vux::xbase {

namespace {

constexpr uint32_t kReadChunk = 2048;     // records read at once when building keys
constexpr uint8_t kTableHasIndex = 0x01;  // DBF header flag byte 28

// One index per table file in this process, shared by its handles.
std::unordered_map<const DbfFile*, std::shared_ptr<TableIndex>>& Registry() {
    static std::unordered_map<const DbfFile*, std::shared_ptr<TableIndex>> registry;
    return registry;
}

std::shared_ptr<TableIndex> SharedIndex(Table& table) {
    if (!table.IsOpen()) return nullptr;
    auto it = Registry().find(&table.file());
    return it == Registry().end() ? nullptr : it->second;
}

IndexRebuiltNotice& RebuiltNotice() {
    static IndexRebuiltNotice notice;
    return notice;
}

}  // namespace

TableIndex::TableIndex(DbfFile& file, std::filesystem::path tableFile, std::string alias)
    : file_(file), tableFile_(std::move(tableFile)), alias_(std::move(alias)) {
    auto names = LongFieldNames(tableFile_);
    if (names.ok()) longNames_ = *names;
    binder_ = std::make_unique<RecordFieldBinder>(file_.layout(), alias_, longNames_);
}

TableIndex::~TableIndex() {
    (void)Flush();  // see OnClose
}

TableIndex::Tag* TableIndex::FindTag(std::string_view name) {
    if (!cdx_) return nullptr;
    CdxTag* t = cdx_->FindTag(name);
    for (auto& tag : tags_)
        if (tag.cdx == t && t) return &tag;
    return nullptr;
}

Status TableIndex::OpenFile(const std::filesystem::path& indexPath) {
    indexPath_ = indexPath;
    ++generation_;
    tags_.clear();
    cdx_.reset();
    auto cdx = CdxFile::Open(indexPath, file_.writable());
    if (!cdx.ok()) {
        damage_ = cdx.status();
        return damage_;
    }
    cdx_ = std::move(*cdx);
    damage_ = Status::Ok();
    // A rebuild cut off before its rename left its new file behind.
    std::filesystem::path fresh = indexPath;
    fresh += ".new";
    if (file_.writable() && io::CurrentFileSystem().IsFile(fresh))
        (void)io::CurrentFileSystem().Remove(fresh);  // in the way of no one
    untrusted_ = cdx_->markedAtOpen();
    changed_ = false;
    // Never stored as it is (closing would clear its mark): only a rebuild
    // replaces it.
    if (untrusted_) cdx_->Abandon();
    BindTags();
    if (untrusted_) {
        damage_ = Status::Corruption(indexPath.string() +
                                     ": the index may not match its table (changes to it were "
                                     "not stored: a crash or a failed write)");
    } else if (cdx_->tagCount() == 0) {
        damage_ = Status::Corruption(indexPath.string() + ": the index has no tags");
    }
    return damage_;
}

void TableIndex::BindTags() {
    tags_.clear();
    for (size_t i = 0; i < cdx_->tagCount(); ++i) {
        Tag t;
        t.cdx = cdx_->tag(i);
        auto keys =
            IndexKeyBuilder::Make(file_.layout(), *binder_, t.cdx->keyExpression(),
                                  t.cdx->forExpression(), t.cdx->keyLength(), t.cdx->nullable());
        if (keys.ok()) {
            Status s = t.cdx->SetKeyType(keys->keyType());
            if (!s.ok() && damage_.ok()) damage_ = s;
            t.keys = std::move(*keys);
        } else {
            t.unusable = Status::NotSupported(
                t.cdx->Where() + " cannot be kept current: " + keys.status().message());
        }
        tags_.push_back(std::move(t));
    }
}

Status TableIndex::Writable() const {
    // A missing index file is reported, but there is nothing to keep
    // current: the table takes changes and the index is made anew later.
    if (!cdx_ && missing_) return Status::Ok();
    if (!damage_.ok()) {
        return Status::Corruption(damage_.message() + " (reindex the table to repair its index)");
    }
    for (const auto& t : tags_)
        if (!t.keys) return t.unusable;
    return Status::Ok();
}

Status TableIndex::BeginChange() {
    Status s = Writable();
    if (!s.ok() || changed_ || !cdx_) return s;
    s = cdx_->MarkChanging();
    if (!s.ok()) return s;
    changed_ = true;
    return Status::Ok();
}

Status TableIndex::BeforeRewrite() {
    return cdx_ ? BeginChange() : Writable();
}

Status TableIndex::BeforeRecordChange(const RecordChange& change) {
    changePending_ = false;
    Status s = Writable();
    if (!s.ok()) return s;
    pending_.resize(tags_.size());
    for (size_t i = 0; i < tags_.size(); ++i) {
        PendingKeys& p = pending_[i];
        p.hadWas = false;
        if (!change.IsAppend()) {
            s = tags_[i].keys->Build(change.before, change.recno, &p.was, &p.hadWas);
            if (!s.ok()) return s.WithContext(tags_[i].cdx->Where());
        }
        // The new keys are computed here too, so that nothing can fail once
        // the record is written.
        s = tags_[i].keys->Build(change.after, change.recno, &p.now, &p.hasNow);
        if (!s.ok()) return s.WithContext(tags_[i].cdx->Where());
    }
    s = BeginChange();
    if (!s.ok()) return s;
    changePending_ = true;
    return Status::Ok();
}

Status TableIndex::AfterRecordChange(const RecordChange& change) {
    if (!changePending_ || pending_.size() != tags_.size())
        return Status::Corruption(indexPath_.string() + ": index change out of step");
    changePending_ = false;
    for (size_t i = 0; i < tags_.size(); ++i) {
        const PendingKeys& p = pending_[i];
        if (p.hadWas == p.hasNow && (!p.hasNow || p.was == p.now)) continue;
        CdxTag& tag = *tags_[i].cdx;
        Status s;
        if (p.hadWas) {
            s = tag.Remove(p.was, change.recno);
            // An entry already missing (an index another tool let go stale)
            // is no reason to stop.
            if (s.IsNotFound()) s = Status::Ok();
        }
        if (s.ok() && p.hasNow) s = tag.Insert(p.now, change.recno);
        if (!s.ok()) {
            GiveUp(s);  // half changed
            return s;
        }
    }
    return Status::Ok();
}

Status TableIndex::BuildAll(CdxFile& cdx, std::vector<std::optional<IndexKeyBuilder>>& builders) {
    std::vector<CdxKeyBatch> batches;
    for (size_t i = 0; i < cdx.tagCount(); ++i) {
        batches.emplace_back(cdx.tag(i)->keyLength());
        batches.back().keys.reserve(size_t(file_.recordCount()) * cdx.tag(i)->keyLength());
        batches.back().recnos.reserve(file_.recordCount());
    }
    const uint32_t rl = file_.layout().recordLength;
    std::vector<char> chunk(size_t(kReadChunk) * rl);
    std::string key;
    for (uint32_t first = 1; first <= file_.recordCount(); first += kReadChunk) {
        uint32_t n = std::min(kReadChunk, file_.recordCount() - first + 1);
        Status s = file_.ReadRecords(first, n, chunk.data());
        if (!s.ok()) return s;
        for (uint32_t k = 0; k < n; ++k) {
            std::string_view record(chunk.data() + size_t(k) * rl, rl);
            for (size_t i = 0; i < batches.size(); ++i) {
                bool included = false;
                s = builders[i]->Build(record, first + k, &key, &included);
                if (!s.ok()) return s.WithContext(cdx.tag(i)->Where());
                if (included) batches[i].Add(key, first + k);
            }
        }
    }
    for (size_t i = 0; i < batches.size(); ++i) {
        Status s = cdx.tag(i)->BulkLoad(std::move(batches[i]));
        if (!s.ok()) return s;
    }
    return Status::Ok();
}

Status TableIndex::RebuildFile(const std::vector<CdxTagDefinition>& defs) {
    if (!file_.writable())
        return Status::NotSupported(tableFile_.string() + ": table is open read-only");
    std::vector<std::optional<IndexKeyBuilder>> builders;
    std::vector<CdxTagDefinition> typed = defs;
    for (auto& d : typed) {
        auto keys = IndexKeyBuilder::Make(file_.layout(), *binder_, d.keyExpression,
                                          d.forExpression, d.keyLength, d.nullable);
        if (!keys.ok()) {
            return Status::NotSupported(indexPath_.string() + ": tag " + d.name +
                                        " cannot be rebuilt: " + keys.status().message());
        }
        d.keyType = keys->keyType();
        builders.push_back(std::move(*keys));
    }
    // The new file is stored unmarked: it describes the table as stored, so
    // what the table holds only in memory is stored first.
    Status s = file_.StoreTable();
    if (!s.ok()) return s;
    // Built beside the old file and then put in its place, so a failure
    // leaves the old one as it was.
    io::FileSystem& fsys = io::CurrentFileSystem();
    std::filesystem::path fresh = indexPath_;
    fresh += ".new";
    {
        auto cdx = CdxFile::Create(fresh, typed);
        if (!cdx.ok()) {
            (void)fsys.Remove(fresh);  // the failure is what matters
            return cdx.status();
        }
        s = BuildAll(**cdx, builders);
        if (s.ok()) s = (*cdx)->Close();
        if (!s.ok()) {
            (void)fsys.Remove(fresh);
            return s;
        }
    }
    // The old file is marked first: should the rename not last (a crash
    // before the folder is synced), it comes back untrusted.
    if (cdx_ && cdx_->writable()) {
        s = cdx_->MarkChanging();
        if (!s.ok()) {
            (void)fsys.Remove(fresh);
            return s;
        }
        if (damage_.ok()) changed_ = true;  // the next flush clears the mark
    }
    s = fsys.Rename(fresh, indexPath_);
    if (!s.ok()) {
        (void)fsys.Remove(fresh);
        return s;
    }
    // Replaced: nothing more is written to the old file.
    if (cdx_) cdx_->Abandon();
    tags_.clear();
    cdx_.reset();
    Status opened = OpenFile(indexPath_);
    s = fsys.SyncFolder(indexPath_.parent_path());
    return s.ok() ? opened : s;
}

Status TableIndex::Reindex() {
    if (!cdx_) {
        return Status::Corruption(damage_.message() +
                                  " (the tag definitions cannot be read; make the index anew)");
    }
    return RebuildFile(cdx_->Definitions());
}

namespace {

// The keys one tag should hold: the key every record makes, by record
// number, and whether the record is in the tag.
struct ExpectedKeys {
    enum : uint8_t { kOut, kIn, kMet };
    // The key bytes are written before they are read (only records in the
    // tag have one), so they start uninitialised.
    explicit ExpectedKeys(uint32_t keyLength, uint32_t records)
        : keyLength(keyLength),
          keys(std::make_unique_for_overwrite<uint8_t[]>(size_t(records) * keyLength)),
          state(records, kOut) {}
    uint32_t keyLength;
    std::unique_ptr<uint8_t[]> keys;
    std::vector<uint8_t> state;
    size_t included = 0;

    const uint8_t* key(uint32_t recno) const { return keys.get() + size_t(recno - 1) * keyLength; }
    // Cut or padded with blanks to the key length, as a rebuild's batch holds it.
    void Set(uint32_t recno, std::string_view k) {
        uint8_t* at = keys.get() + size_t(recno - 1) * keyLength;
        size_t n = std::min<size_t>(k.size(), keyLength);
        std::memcpy(at, k.data(), n);
        std::memset(at + n, ' ', keyLength - n);
        state[recno - 1] = kIn;
        ++included;
    }
};

// A tag holding each record once: its entries are met in one walk of the
// tree (which checks their order) and each is compared with the key its
// record makes, so nothing is sorted.
Status CheckEveryRecordTag(CdxTag& tag, ExpectedKeys& expected) {
    const uint32_t records = static_cast<uint32_t>(expected.state.size());
    const uint32_t kl = expected.keyLength;
    size_t met = 0;
    auto entry = [&](const uint8_t* key, uint32_t recno) -> Status {
        if (recno < 1 || recno > records || expected.state[recno - 1] == ExpectedKeys::kOut) {
            return Status::Corruption(tag.Where() + ": holds record " + std::to_string(recno) +
                                      " that does not belong in it");
        }
        if (expected.state[recno - 1] == ExpectedKeys::kMet) {
            return Status::Corruption(tag.Where() + ": holds record " + std::to_string(recno) +
                                      " twice");
        }
        if (std::memcmp(key, expected.key(recno), kl) != 0) {
            return Status::Corruption(tag.Where() + ": the key of record " + std::to_string(recno) +
                                      " is not the one the record makes");
        }
        expected.state[recno - 1] = ExpectedKeys::kMet;
        ++met;
        return Status::Ok();
    };
    auto verified = tag.Verify(entry);
    if (!verified.ok()) return verified.status();
    if (met != expected.included) {
        for (uint32_t r = 1; r <= records; ++r) {
            if (expected.state[r - 1] == ExpectedKeys::kIn)
                return Status::Corruption(tag.Where() + ": lacks record " + std::to_string(r));
        }
    }
    return Status::Ok();
}

// A unique tag holds only the lowest record of each key: the expected
// entries are sorted as a rebuild sorts them and walked beside the tag.
Status CheckUniqueTag(CdxTag& tag, const ExpectedKeys& expected) {
    const uint32_t kl = expected.keyLength;
    CdxKeyBatch batch(kl);
    batch.keys.reserve(expected.included * kl);
    batch.recnos.reserve(expected.included);
    for (uint32_t r = 1; r <= expected.state.size(); ++r) {
        if (expected.state[r - 1] == ExpectedKeys::kIn)
            batch.Add(std::string_view(reinterpret_cast<const char*>(expected.key(r)), kl), r);
    }
    std::vector<uint32_t> order = SortedKeyOrder(batch);
    auto keyAt = [&](uint32_t index) {
        return std::string_view(
            reinterpret_cast<const char*>(batch.keys.data()) + size_t(index) * kl, kl);
    };
    // One entry per key: the lowest record number (ties are in record order).
    size_t kept = 0;
    for (uint32_t index : order)
        if (kept == 0 || keyAt(order[kept - 1]) != keyAt(index)) order[kept++] = index;
    order.resize(kept);
    size_t i = 0;
    auto entry = [&](const uint8_t* key, uint32_t recno) -> Status {
        if (i >= order.size()) {
            return Status::Corruption(tag.Where() + ": holds record " + std::to_string(recno) +
                                      " that does not belong in it");
        }
        const uint32_t want = batch.recnos[order[i]];
        if (recno != want ||
            std::string_view(reinterpret_cast<const char*>(key), kl) != keyAt(order[i])) {
            return Status::Corruption(tag.Where() + ": entry " + std::to_string(i + 1) +
                                      " is record " + std::to_string(recno) + ", expected record " +
                                      std::to_string(want));
        }
        ++i;
        return Status::Ok();
    };
    auto verified = tag.Verify(entry);
    if (!verified.ok()) return verified.status();
    if (i != order.size()) {
        return Status::Corruption(tag.Where() + ": lacks record " +
                                  std::to_string(batch.recnos[order[i]]));
    }
    return Status::Ok();
}

}  // namespace

Status TableIndex::Check() {
    if (!damage_.ok()) return damage_;
    for (auto& t : tags_)
        if (!t.keys) return t.unusable;
    // The keys of every tag made in one pass over the records, read in
    // large blocks, and held flat by record number.
    const uint32_t records = file_.recordCount();
    std::vector<ExpectedKeys> expected;
    expected.reserve(tags_.size());
    for (auto& t : tags_) expected.emplace_back(t.cdx->keyLength(), records);
    const uint32_t rl = file_.layout().recordLength;
    std::vector<char> chunk(size_t(kReadChunk) * rl);
    std::string key;
    for (uint32_t first = 1; first <= records; first += kReadChunk) {
        uint32_t n = std::min(kReadChunk, records - first + 1);
        Status s = file_.ReadRecords(first, n, chunk.data());
        if (!s.ok()) return s;
        for (uint32_t k = 0; k < n; ++k) {
            std::string_view record(chunk.data() + size_t(k) * rl, rl);
            for (size_t i = 0; i < tags_.size(); ++i) {
                bool included = false;
                s = tags_[i].keys->Build(record, first + k, &key, &included);
                if (!s.ok()) return s.WithContext(tags_[i].cdx->Where());
                if (included) expected[i].Set(first + k, key);
            }
        }
    }
    for (size_t i = 0; i < tags_.size(); ++i) {
        CdxTag& tag = *tags_[i].cdx;
        Status s =
            tag.unique() ? CheckUniqueTag(tag, expected[i]) : CheckEveryRecordTag(tag, expected[i]);
        expected[i].keys.reset();
        if (!s.ok()) return s;
    }
    return Status::Ok();
}

Status TableIndex::Flush() {
    if (!cdx_ || !changed_) return Status::Ok();
    // A half-made change is never stored as if whole: the mark stays.
    if (!damage_.ok()) return damage_;
    Status s = cdx_->Flush();
    if (!s.ok()) {
        // Not retried: after a failed sync a later one may succeed without the
        // lost writes.
        GiveUp(s);
        return s;
    }
    changed_ = false;
    return Status::Ok();
}

void TableIndex::GiveUp(const Status& why) {
    // No further change goes in, and the file keeps its "not stored" mark, so
    // it is rebuilt before it is trusted again.
    damage_ = why;
    if (cdx_) cdx_->Abandon();
}

Status TableIndex::AfterPack() {
    // Record numbers moved: every tag is built again.
    if (!cdx_) return Writable();
    std::vector<std::optional<IndexKeyBuilder>> builders;
    for (auto& t : tags_) {
        if (!t.keys) return t.unusable;
        builders.push_back(t.keys);
    }
    Status s = BuildAll(*cdx_, builders);
    if (!s.ok()) GiveUp(s);
    return s;
}

Status TableIndex::AfterZap() {
    if (!cdx_) return Writable();
    for (auto& t : tags_) {
        Status s = t.cdx->BulkLoad(CdxKeyBatch(t.cdx->keyLength()));
        if (!s.ok()) {
            GiveUp(s);
            return s;
        }
    }
    return Status::Ok();
}

void TableIndex::RewriteFailed() {
    if (cdx_)
        GiveUp(Status::Corruption(indexPath_.string() +
                                  ": the index may not match its table (a pack or zap of the "
                                  "table failed)"));
}

void TableIndex::OnClose() {
    // The last handle is going: store the index and leave the registry (this
    // object goes with it once the call returns). Table::Close stored it
    // already and reported how that went; this is for handles dropped
    // without a close.
    (void)Flush();
    auto it = Registry().find(&file_);
    if (it != Registry().end()) {
        std::shared_ptr<TableIndex> self = std::move(it->second);
        Registry().erase(it);
        // `self` may be the last owner; nothing of this object is used after.
        self.reset();
    }
}

namespace {

// Not stored after its last change: made again from its own tag definitions
// before anything uses it, and the program told. Only a writer can.
void RebuildWhenUntrusted(TableIndex& index, Table& table) {
    if (!index.untrusted() || !table.file().writable()) return;
    Status why = index.damage();
    if (index.Reindex().ok() && RebuiltNotice()) RebuiltNotice()(index.path(), why);
}

}  // namespace

Result<TableIndex*> AttachProductionIndex(Table& table) {
    if (auto existing = SharedIndex(table)) {
        // A reader attached it and this handle made the table writable: the
        // index file is opened again for writing, so that changes keep it
        // current (orders of the readers find their tags again by name).
        TableIndex& index = *existing;
        if (table.file().writable() && !index.missing_ && (!index.cdx_ || !index.cdx_->writable())) {
            (void)index.OpenFile(index.indexPath_);  // damage is kept in the index
            RebuildWhenUntrusted(index, table);
        }
        return existing.get();
    }
    auto path = table.CompanionPath(".cdx");
    bool expected = table.layout().tableFlags & kTableHasIndex;
    if (!path && !expected) return static_cast<TableIndex*>(nullptr);
    std::shared_ptr<TableIndex> index(new TableIndex(table.file(), table.path(), table.alias()));
    if (path) {
        (void)index->OpenFile(*path);  // damage is kept in the index, the table stays readable
    } else {
        // The table says it has an index: one gone missing is damage, not "no index".
        std::filesystem::path missing = table.path();
        missing.replace_extension(".cdx");
        index->indexPath_ = missing;
        index->missing_ = true;
        index->damage_ = Status::Corruption(table.path().string() +
                                            ": the table has an index but its file " +
                                            missing.filename().string() + " is missing");
    }
    table.AddObserver(index.get());
    Registry()[&table.file()] = index;
    RebuildWhenUntrusted(*index, table);
    return index.get();
}

void SetIndexRebuiltNotice(IndexRebuiltNotice notice) { RebuiltNotice() = std::move(notice); }

TableIndex* IndexOf(Table& table) {
    return SharedIndex(table).get();
}

Status SelectTag(Table& table, std::string_view name) {
    if (name.empty()) {
        table.SetOrder(nullptr);
        return Status::Ok();
    }
    auto index = SharedIndex(table);
    if (!index) return Status::NotFound(table.path().string() + ": the table has no index");
    if (!index->damage().ok()) return index->damage();
    TableIndex::Tag* tag = index->FindTag(name);
    if (!tag) return Status::NotFound(index->path().string() + ": no tag " + std::string(name));
    table.SetOrder(std::make_unique<TagOrder>(index, table.file(), tag->cdx->name()));
    return Status::Ok();
}

std::string SelectedTag(Table& table) {
    if (!table.IsOpen()) return "";
    auto* order = dynamic_cast<TagOrder*>(&table.order());
    return order ? order->tagName() : "";
}

namespace {

Result<SeekResult> SeekIn(Table& table, std::string_view value, bool whole) {
    if (!table.IsOpen())
        return Status::InvalidArgument(table.path().string() + ": table is closed");
    auto* order = dynamic_cast<TagOrder*>(&table.order());
    std::unique_ptr<RecordOrder> keep;
    if (!order) {
        // No tag selected: the first tag serves the seek, the order stays.
        auto index = SharedIndex(table);
        if (!index)
            return Status::NotSupported(table.path().string() +
                                        ": the table has no index to seek in");
        if (!index->damage().ok()) return index->damage();
        if (index->tagCount() == 0)
            return Status::NotSupported(index->path().string() + ": no tags");
        table.SetOrder(std::make_unique<TagOrder>(index, table.file(), index->tag(0).cdx->name()));
        order = static_cast<TagOrder*>(&table.order());
    }
    SeekResult out;
    std::string sought(value);
    if (whole) {
        // A blank-padded whole key can only begin a key equal to it.
        auto index = SharedIndex(table);
        TableIndex::Tag* tag = index ? index->FindTag(order->tagName()) : nullptr;
        if (tag && tag->keys && tag->keys->keyType() == IndexKeyType::Character) {
            sought.resize(tag->cdx->keyLength() - (tag->cdx->nullable() ? 1 : 0), ' ');
        }
    }
    auto found = table.Seek(sought);
    if (!found.ok()) return found.status();
    out.found = *found;
    out.recno = table.Eof() ? kNoRecord : table.RecNo();
    return out;
}

}  // namespace

Result<SeekResult> SeekValue(Table& table, std::string_view value) {
    bool hadTag = !SelectedTag(table).empty();
    auto r = SeekIn(table, value, false);
    if (!hadTag && table.IsOpen()) table.SetOrder(nullptr);
    return r;
}

Result<SeekResult> SeekWhole(Table& table, std::string_view value) {
    bool hadTag = !SelectedTag(table).empty();
    auto r = SeekIn(table, value, true);
    if (!hadTag && table.IsOpen()) table.SetOrder(nullptr);
    return r;
}

Status CreateIndex(Table& table, const std::vector<IndexTagSpec>& specs) {
    if (!table.IsOpen())
        return Status::InvalidArgument(table.path().string() + ": table is closed");
    auto index = SharedIndex(table);
    if (!index) {
        index.reset(new TableIndex(table.file(), table.path(), table.alias()));
        std::filesystem::path path = table.path();
        std::string ext = path.extension().string();
        bool upper = !ext.empty() && std::isupper(static_cast<unsigned char>(ext.back()));
        path.replace_extension(upper ? ".CDX" : ".cdx");
        index->indexPath_ = path;
        index->damage_ = Status::Ok();
        table.AddObserver(index.get());
        Registry()[&table.file()] = index;
    }
    std::vector<CdxTagDefinition> defs;
    for (const auto& spec : specs) {
        auto shape = ShapeOfKey(table.layout(), *index->binder_, spec.keyExpression);
        if (!shape.ok())
            return shape.status().WithContext(index->indexPath_.string() + ": tag " + spec.name);
        CdxTagDefinition d;
        d.name = spec.name;
        d.keyExpression = spec.keyExpression;
        d.forExpression = spec.forExpression;
        d.keyLength = shape->length;
        d.keyType = shape->type;
        d.unique = spec.unique;
        d.descending = spec.descending;
        defs.push_back(d);
    }
    Status s = index->RebuildFile(defs);
    if (!s.ok()) return s;
    // FoxPro opens a production index only when the table says it has one.
    s = table.file().SetHeaderFlags(kTableHasIndex);
    if (s.ok()) s = table.file().Flush();
    return s;
}

Status ReindexTable(Table& table) {
    auto index = SharedIndex(table);
    if (!index) return Status::NotFound(table.path().string() + ": the table has no index");
    return index->Reindex();
}

Status CheckTable(Table& table) {
    auto index = SharedIndex(table);
    if (!index) return Status::Ok();
    return index->Check();
}

Status SetIndexNotStored(const std::filesystem::path& indexFile, bool set) {
    auto file = io::CurrentFileSystem().Open(indexFile, io::OpenMode::ReadWrite);
    if (!file.ok()) return file.status();
    auto size = (*file)->Size();
    if (!size.ok()) return size.status();
    if (*size < cdx::kPageSize) return Status::Corruption(indexFile.string() + ": no index header");
    char bytes[4] = {0, 0, 0, 0};
    if (set) std::memcpy(bytes, cdx::kUnstoredMark, 4);
    Status s = (*file)->Write(cdx::kHdrUnstoredMark, bytes, 4);
    if (s.ok()) s = (*file)->Sync();
    return s.ok() ? s : s.WithContext(indexFile.string());
}

}  // namespace vux::xbase
