// The index B-tree against a std::set model under long random sequences of
// inserts, removes, seeks and cursor steps, in memory and after reopening.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "xbase/cdx_cursor.h"
#include "xbase/cdx_file.h"
#include "xbase/index_key.h"

namespace vux::xbase {
namespace {

using Entry = std::pair<std::string, uint32_t>;

// cachePages is passed to SetCacheCapacity, operations is the number of random steps, and seed
// makes each sequence repeatable.
struct Scenario {
    const char* name;
    uint32_t keyLength;
    IndexKeyType type;
    bool descending;
    bool unique;
    size_t cachePages;
    int operations;
    unsigned seed;
};

// Holds what the tag should contain as (key, recno) pairs; the set sorts by key, then by record
// number.
class Model {
  public:
    Model(bool unique, bool descending) : unique_(unique), descending_(descending) {}

    // On a unique tag one entry per key is kept, the lowest recno: with (A,5), inserting (A,3)
    // replaces it and (A,7) is then ignored.
    void Insert(const std::string& key, uint32_t recno) {
        if (unique_) {
            // Record number 0 sorts before any real one, so lower_bound lands on the first entry
            // with this key, if there is one.
            auto it = entries_.lower_bound({key, 0});
            if (it != entries_.end() && it->first == key) {
                if (it->second <= recno) return;
                entries_.erase(it);
            }
        }
        entries_.insert({key, recno});
    }
    bool Remove(const Entry& e) { return entries_.erase(e) > 0; }
    const std::set<Entry>& entries() const { return entries_; }

    // Entries in tag order.
    std::vector<Entry> Ordered() const {
        std::vector<Entry> v(entries_.begin(), entries_.end());
        // Descending reverses the whole order, including the record numbers within equal keys.
        if (descending_) std::reverse(v.begin(), v.end());
        return v;
    }
    bool Before(const Entry& a, const Entry& b) const { return descending_ ? b < a : a < b; }

    // The entry a seek for `value` must land on (nullptr = eof).
    const Entry* SeekTarget(const std::string& value) const {
        // Compares only the first value.size() bytes, so a short value seeks by prefix: "AB"
        // equals a key that starts with "AB".
        auto prefixCmp = [&](const Entry& e) { return e.first.compare(0, value.size(), value); };
        // Ascending seeks land on the first entry whose prefix is not below value; descending
        // seeks scan from the largest entry for the first whose prefix is not above it.
        if (!descending_) {
            for (const auto& e : entries_)
                if (prefixCmp(e) >= 0) return &e;
            return nullptr;
        }
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (prefixCmp(*it) <= 0) return &*it;
        return nullptr;
    }

  private:
    bool unique_, descending_;
    std::set<Entry> entries_;
};

std::string RandomKey(std::mt19937& rng, const Scenario& sc) {
    if (sc.type == IndexKeyType::Numeric) {
        // v runs from -200 to 199, so keys go from -50.0 to 49.75 in quarter steps.
        int v = static_cast<int>(rng() % 400) - 200;
        return EncodeNumericKey(v / 4.0);
    }
    static const char kLetters[] = "ABCD Z";
    std::string key;
    // The raw length is 0 to keyLength; EncodeCharacterKey then brings it to keyLength.
    size_t len = rng() % (sc.keyLength + 1);
    // Few distinct short prefixes give long runs of shared bytes and duplicates.
    for (size_t i = 0; i < len; ++i) key += kLetters[rng() % (i < 3 ? 3 : 6)];
    return EncodeCharacterKey(key, sc.keyLength);
}

// Compares a First/Next walk to eof and a Last/Prev walk to bof against the model's order, then
// checks that Verify counts the same number of keys.
void ExpectSameWalk(CdxTag& tag, const Model& model, const std::string& when) {
    std::vector<Entry> want = model.Ordered();
    CdxCursor c(tag);
    ASSERT_TRUE(c.First().ok()) << when;
    std::vector<Entry> got;
    while (c.valid()) {
        got.emplace_back(std::string(c.key()), c.recno());
        Status s = c.Next();
        ASSERT_TRUE(s.ok()) << when << ": " << s.ToString();
        // Stops a cursor that never reaches eof instead of looping forever.
        ASSERT_LE(got.size(), want.size() + 1) << when;
    }
    ASSERT_TRUE(c.eof()) << when;
    ASSERT_EQ(got, want) << when << ": forward walk";
    got.clear();
    ASSERT_TRUE(c.Last().ok());
    while (c.valid()) {
        got.emplace_back(std::string(c.key()), c.recno());
        ASSERT_TRUE(c.Prev().ok());
        ASSERT_LE(got.size(), want.size() + 1) << when;
    }
    ASSERT_TRUE(c.bof()) << when;
    std::reverse(got.begin(), got.end());
    ASSERT_EQ(got, want) << when << ": backward walk";
    auto stats = tag.Verify();
    ASSERT_TRUE(stats.ok()) << when << ": " << stats.status().ToString();
    EXPECT_EQ(stats->keys, want.size()) << when;
}

// Reads the whole store, from offset 0 to its size, into one string.
std::string Bytes(CdxPageStore& store) {
    std::string bytes(store.Size(), '\0');
    EXPECT_TRUE(store.Read(0, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()).ok());
    return bytes;
}

class CdxBtreeRandom : public ::testing::TestWithParam<Scenario> {};

TEST_P(CdxBtreeRandom, MatchesModel) {
    const Scenario sc = GetParam();
    CdxTagDefinition def;
    def.name = "T";
    def.keyExpression = "K";
    def.keyLength = sc.keyLength;
    def.keyType = sc.type;
    def.descending = sc.descending;
    def.unique = sc.unique;
    auto created = CdxFile::CreateInStore(MakeCdxMemoryStore(""), {def});
    ASSERT_TRUE(created.ok()) << created.status().ToString();
    std::unique_ptr<CdxFile> file = std::move(*created);
    file->SetCacheCapacity(sc.cachePages);
    CdxTag& tag = *file->tag(0);

    std::mt19937 rng(sc.seed);
    Model model(sc.unique, sc.descending);
    // Unlike the seek cursors, this one persists across operations, so it must survive inserts and
    // removes around its position.
    CdxCursor walker(tag);  // steps along while the tree changes under it
    std::optional<Entry> lastSeen;
    uint32_t nextRecno = 1;

    for (int op = 0; op < sc.operations; ++op) {
        unsigned dice = rng() % 100;
        if (dice < 50) {
            std::string key = RandomKey(rng, sc);
            // One insert in three reuses a record number from 1 to nextRecno, giving repeated
            // pairs and, on unique tags, replacements by a lower recno.
            uint32_t recno = rng() % 3 == 0 ? 1 + rng() % nextRecno : nextRecno++;
            ASSERT_TRUE(tag.Insert(key, recno).ok());
            model.Insert(key, recno);
        } else if (dice < 80) {
            // Four times in five a real entry is removed; otherwise the record number nextRecno +
            // 7 is above any used so far, so Remove must report NotFound.
            if (!model.entries().empty() && rng() % 5 != 0) {
                auto it = model.entries().begin();
                std::advance(it, rng() % model.entries().size());
                Entry e = *it;
                Status s = tag.Remove(e.first, e.second);
                ASSERT_TRUE(s.ok()) << s.ToString();
                model.Remove(e);
            } else {
                EXPECT_TRUE(tag.Remove(RandomKey(rng, sc), nextRecno + 7).IsNotFound());
            }
        } else if (dice < 90) {
            std::string value = RandomKey(rng, sc);
            // Character values are cut to a random length to test prefix seeks.
            if (sc.type == IndexKeyType::Character) value.resize(rng() % (sc.keyLength + 1));
            CdxCursor c(tag);
            bool found = false;
            ASSERT_TRUE(c.Seek(value, &found).ok());
            const Entry* want = model.SeekTarget(value);
            if (!want) {
                EXPECT_TRUE(c.eof()) << "seek past every key";
                EXPECT_FALSE(found);
            } else {
                ASSERT_TRUE(c.valid());
                EXPECT_EQ(Entry(std::string(c.key()), c.recno()), *want);
                // found holds only when the landing entry's prefix equals value; a seek that lands
                // past it gives false.
                EXPECT_EQ(found, want->first.compare(0, value.size(), value) == 0);
            }
        } else {
            // Off the ends the walker starts over; on an entry it steps on
            // to the successor of what it last saw, even if that is gone.
            if (!walker.valid()) lastSeen.reset();
            // A cursor on an entry steps with Next; one off the ends starts again with First.
            ASSERT_TRUE((walker.valid() ? walker.Next() : walker.First()).ok());
            const auto ordered = model.Ordered();
            const Entry* want = nullptr;
            for (const auto& e : ordered) {
                // The expected entry is the first one in tag order after lastSeen, or the very
                // first entry when lastSeen is empty.
                if (!lastSeen || model.Before(*lastSeen, e)) {
                    want = &e;
                    break;
                }
            }
            if (!want) {
                EXPECT_TRUE(walker.eof()) << "op " << op;
            } else {
                ASSERT_TRUE(walker.valid()) << "op " << op;
                Entry got(std::string(walker.key()), walker.recno());
                EXPECT_EQ(got, *want) << "op " << op;
                lastSeen = got;
            }
        }
        // A full walk and Verify run every 700 operations, at op 699, 1399 and so on.
        if (op % 700 == 699) {
            ExpectSameWalk(tag, model, "after op " + std::to_string(op));
            if (HasFatalFailure()) return;
        }
    }
    ExpectSameWalk(tag, model, "at the end");
    if (HasFatalFailure()) return;

    ASSERT_TRUE(file->Flush().ok());
    std::string bytes = Bytes(file->store());
    // The flushed file is a whole number of 512-byte pages.
    EXPECT_EQ(bytes.size() % 512, 0u);
    file.reset();
    auto reopened = CdxFile::OpenStore(MakeCdxMemoryStore(bytes), true);
    ASSERT_TRUE(reopened.ok()) << reopened.status().ToString();
    CdxTag& again = *(*reopened)->tag(0);
    // The key type is set on the reopened tag before it is walked.
    ASSERT_TRUE(again.SetKeyType(sc.type).ok());
    EXPECT_EQ(again.descending(), sc.descending);
    EXPECT_EQ(again.unique(), sc.unique);
    ExpectSameWalk(again, model, "after reopening");

    // Emptying the tag frees every page but the root, and the free pages
    // are used again before the file grows.
    for (const auto& e : model.entries()) ASSERT_TRUE(again.Remove(e.first, e.second).ok());
    Model empty(sc.unique, sc.descending);
    ExpectSameWalk(again, empty, "after removing everything");
    // This is the size with the tree emptied; the 200 inserts must fit in freed pages, so after a
    // flush the size must not change.
    uint64_t size = (*reopened)->store().Size();
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(again.Insert(RandomKey(rng, sc), 1 + i).ok());
    ASSERT_TRUE((*reopened)->Flush().ok());
    EXPECT_EQ((*reopened)->store().Size(), size) << "free pages were not reused";
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, CdxBtreeRandom,
    ::testing::Values(
        Scenario{"char_short", 6, IndexKeyType::Character, false, false, 1024, 4000, 1},
        Scenario{"char_long_small_cache", 40, IndexKeyType::Character, false, false, 8, 3000, 2},
        Scenario{"char_descending", 12, IndexKeyType::Character, true, false, 64, 3000, 3},
        Scenario{"char_unique", 4, IndexKeyType::Character, false, true, 1024, 3000, 4},
        Scenario{"numeric", 8, IndexKeyType::Numeric, false, false, 16, 3000, 5},
        Scenario{"char_widest", 240, IndexKeyType::Character, false, false, 32, 1500, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CdxBulkLoad, BuildsTheSameTreeContentAsInserts) {
    // Key lengths around the widths the sort compares at once (8 and 16
    // bytes), keys sharing long beginnings, record numbers in no order, some
    // entries given twice.
    struct Shape {
        uint32_t keyLength;
        bool unique;
    };
    for (Shape shape :
         {Shape{10, false}, Shape{3, false}, Shape{16, false}, Shape{40, false}, Shape{40, true}}) {
        // n = 0 loads an empty batch, and 5000 keys need many leaf pages.
        for (uint32_t n : {0u, 1u, 37u, 5000u}) {
            const uint32_t kl = shape.keyLength;
            std::string when = "bulk load of " + std::to_string(n) + " keys of " +
                               std::to_string(kl) + (shape.unique ? " bytes, unique" : " bytes");
            CdxTagDefinition def{"B", "K", "", kl, IndexKeyType::Character, shape.unique};
            auto file = CdxFile::CreateInStore(MakeCdxMemoryStore(""), {def});
            ASSERT_TRUE(file.ok());
            CdxTag& tag = *(*file)->tag(0);
            // Seeding with n + kl makes each shape and count repeatable.
            std::mt19937 rng(n + kl);
            std::vector<uint32_t> recnos(n);
            for (uint32_t r = 0; r < n; ++r) recnos[r] = r + 1;
            std::shuffle(recnos.begin(), recnos.end(), rng);
            Model model(shape.unique, false);
            CdxKeyBatch batch(kl);
            // Keys longer than 20 bytes start with 18 'P's, so they share long beginnings.
            const std::string common(kl > 20 ? 18 : 0, 'P');
            for (uint32_t r : recnos) {
                std::string key = EncodeCharacterKey(common + std::to_string(rng() % 1000), kl);
                batch.Add(key, r);
                // Record numbers divisible by 97 are added twice; the model keeps one copy, so the
                // tree must too.
                if (r % 97 == 0) batch.Add(key, r);
                model.Insert(key, r);
            }
            // "OLD" is never put in the model, so the walk only matches if BulkLoad replaces what
            // the tag held before.
            ASSERT_TRUE(tag.Insert(EncodeCharacterKey("OLD", kl), 99999).ok());
            ASSERT_TRUE(tag.BulkLoad(std::move(batch)).ok());
            ExpectSameWalk(tag, model, when);
            // The built tree takes changes like any other.
            ASSERT_TRUE(tag.Insert(EncodeCharacterKey("500", kl), n + 1).ok());
            model.Insert(EncodeCharacterKey("500", kl), n + 1);
            ExpectSameWalk(tag, model, "insert after " + when);
        }
    }
}

}  // namespace
}  // namespace vux::xbase
