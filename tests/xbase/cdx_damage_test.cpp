// Damaged index files: every kind of damage gives a clear error naming the
// file and the tag, never a crash or an endless walk.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "xbase/cdx_cursor.h"
#include "xbase/cdx_file.h"

namespace vux::xbase {
namespace {

// Store name that every error message must contain; the good file and each damaged copy are opened
// under it.
constexpr const char* kName = "damaged.cdx";

// A file with one tag T of 3000 keys: a root interior page over many leaves.
std::string GoodFile() {
    // Tag T over CODE with 10-byte character keys; that length must match the 10 passed to
    // DecodeCdxNode further down.
    CdxTagDefinition def{"T", "CODE", "", 10, IndexKeyType::Character};
    auto file = CdxFile::CreateInStore(MakeCdxMemoryStore("", kName), {def});
    EXPECT_TRUE(file.ok());
    CdxKeyBatch batch(10);
    // 3001 is prime and 7 is no multiple of it, so r*7 % 3001 takes each value 1..3000 once: keys
    // are distinct but out of record order, e.g. r=1 gives K100007 and r=429 gives 3003 % 3001 =
    // 2, so K100002.
    for (uint32_t r = 1; r <= 3000; ++r) batch.Add("K" + std::to_string(100000 + r * 7 % 3001), r);
    EXPECT_TRUE((*file)->tag(0)->BulkLoad(std::move(batch)).ok());
    EXPECT_TRUE((*file)->Flush().ok());
    // Copies the whole flushed store into a string; each damage case then starts from its own copy
    // of these bytes.
    std::string bytes((*file)->store().Size(), '\0');
    EXPECT_TRUE(
        (*file)->store().Read(0, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()).ok());
    return bytes;
}

// Writable byte pointer into a string, so damage lambdas and the codec can change fields in place.
uint8_t* At(std::string& b, size_t off) {
    return reinterpret_cast<uint8_t*>(b.data()) + off;
}

// Opens, walks both ways, seeks and verifies; the first failure.
Status Exercise(const std::string& bytes) {
    auto opened = CdxFile::OpenStore(MakeCdxMemoryStore(bytes, kName), false);
    if (!opened.ok()) return opened.status();
    // Each tag is walked both ways under a step cap; 100000 is far above the 3000 stored keys, so
    // reaching it means the walk loops rather than that the tag is long.
    for (size_t i = 0; i < (*opened)->tagCount(); ++i) {
        CdxTag& tag = *(*opened)->tag(i);
        CdxCursor c(tag);
        size_t steps = 0;
        Status s = c.First();
        while (s.ok() && c.valid()) {
            s = c.Next();
            if (++steps > 100000) return Status::InvalidArgument("walk does not end");
        }
        if (!s.ok()) return s;
        s = c.Last();
        steps = 0;
        while (s.ok() && c.valid()) {
            s = c.Prev();
            if (++steps > 100000) return Status::InvalidArgument("walk does not end");
        }
        if (!s.ok()) return s;
        bool found;
        // The seeks cover a short prefix, a value between stored keys, one above all keys and the
        // empty string; only the status is checked.
        for (const char* v : {"K1", "K102", "Z", ""}) {
            s = c.Seek(v, &found);
            if (!s.ok()) return s;
        }
        // Verify runs after the walks and seeks, so damage the cursor passes over still has to be
        // reported here.
        auto v = tag.Verify();
        if (!v.ok()) return v.status();
    }
    return Status::Ok();
}

struct Damage {
    const char* name;
    // Non-capturing lambdas convert to this pointer; they receive the tag header offset, the root
    // page offset and the root decoded from the undamaged file.
    void (*apply)(std::string& bytes, uint32_t tagHeader, uint32_t root, const CdxNode& rootNode);
    bool namesTag;  // damage inside a tag (else in the file header)
};

TEST(CdxDamage, EachKindIsReportedWithFileAndTag) {
    const std::string good = GoodFile();
    // The undamaged file must pass, so each failure below comes from its damage alone.
    ASSERT_TRUE(Exercise(good).ok());
    auto probe = CdxFile::OpenStore(MakeCdxMemoryStore(good, kName), false);
    ASSERT_TRUE(probe.ok());
    const uint32_t tagHeader = (*probe)->tag(0)->headerOffset();
    const uint32_t root = (*probe)->tag(0)->rootPage();
    std::string copy = good;
    CdxNode rootNode;
    // Decoding needs a writable buffer, hence the copy; key length 10 and filler blank match
    // GoodFile.
    ASSERT_TRUE(DecodeCdxNode(At(copy, root), root, 10, ' ', &rootNode).ok());
    ASSERT_FALSE(rootNode.leaf);
    // More than three children guarantees that children[0], [1] and [2] exist for the cases aimed
    // at leaves.
    ASSERT_GT(rootNode.count(), 3u);

    const Damage damages[] = {
        {"not a compact index",
         [](std::string& b, uint32_t, uint32_t, const CdxNode&) { b[14] = 0; }, false},
        {"size not a multiple of 512",
         [](std::string& b, uint32_t, uint32_t, const CdxNode&) { b.resize(b.size() - 100); },
         false},
        {"cut short by whole pages",
         [](std::string& b, uint32_t, uint32_t, const CdxNode&) { b.resize(b.size() - 4096); },
         true},
        {"tag header pointer outside the file",
         [](std::string& b, uint32_t, uint32_t, const CdxNode&) {
             // the directory's only entry: 3-byte entry at 0x418, record number low bits
             At(b, 0x400 + 24)[1] = 0x7F;
         },
         false},
        {"tag root outside the file",
         [](std::string& b, uint32_t h, uint32_t, const CdxNode&) {
             // 0x7FFFFE00 is a multiple of 512, so it is refused for lying outside the file, not
             // for alignment.
             cdx::PutLe32(At(b, h), 0x7FFFFE00);
         },
         true},
        {"tag root not on a page boundary",
         [](std::string& b, uint32_t h, uint32_t, const CdxNode&) {
             cdx::PutLe32(At(b, h), 0x1234);
         },
         true},
        {"key length zero",
         [](std::string& b, uint32_t h, uint32_t, const CdxNode&) {
             cdx::PutLe16(At(b, h + 12), 0);
         },
         true},
        {"child points back at the root (cycle)",
         [](std::string& b, uint32_t, uint32_t r, const CdxNode&) {
             // Offset 12 + 10 + 4 in the root is the field this case writes as the first entry's
             // child pointer, stored big-endian.
             cdx::PutBe32(At(b, r + 12 + 10 + 4), r);
         },
         true},
        {"leaf sibling chain loops",
         [](std::string& b, uint32_t, uint32_t, const CdxNode& n) {
             // The third leaf's word at offset 8 is pointed back at the first leaf, so following
             // these links from the first leaf returns to it.
             cdx::PutLe32(At(b, n.children[2] + 8), n.children[0]);
         },
         true},
        {"leaves swapped under the root (keys out of order)",
         [](std::string& b, uint32_t, uint32_t r, const CdxNode& n) {
             cdx::PutBe32(At(b, r + 12 + 10 + 4), n.children[1]);
             // The same field 18 bytes on, in the second entry, so the first two children trade
             // places while their keys stay.
             cdx::PutBe32(At(b, r + 12 + 18 + 10 + 4), n.children[0]);
         },
         true},
        {"key bytes changed inside a leaf",
         [](std::string& b, uint32_t, uint32_t, const CdxNode& n) {
             // Bytes 440..499 of the second leaf become 0xFF, changing stored key bytes without
             // touching the page header.
             std::memset(At(b, n.children[1] + 440), 0xFF, 60);
         },
         true},
        {"entries out of order inside a leaf",
         [](std::string& b, uint32_t, uint32_t, const CdxNode& n) {
             // The first two entries get the second's key with their record
             // numbers descending; the leaf's last key and neighbours stay.
             const uint32_t at = n.children[1];
             CdxNode leaf;
             ASSERT_TRUE(DecodeCdxNode(At(b, at), at, 10, ' ', &leaf).ok());
             // Decoding and re-encoding keep the page decodable, so the damage lies only in key
             // order; the memset first clears old bytes the encoder may leave.
             std::memcpy(leaf.key(0), leaf.key(1), 10);
             if (leaf.recnos[0] < leaf.recnos[1]) std::swap(leaf.recnos[0], leaf.recnos[1]);
             std::memset(At(b, at), 0, cdx::kPageSize);
             EncodeCdxNode(leaf, ' ', false, At(b, at));
         },
         true},
        {"leaf entry size zero",
         [](std::string& b, uint32_t, uint32_t, const CdxNode& n) { At(b, n.children[1])[23] = 0; },
         true},
        {"leaf count beyond its page",
         [](std::string& b, uint32_t, uint32_t, const CdxNode& n) {
             cdx::PutLe16(At(b, n.children[1] + 2), 0xFFFF);
         },
         true},
        {"interior count beyond its page",
         [](std::string& b, uint32_t, uint32_t r, const CdxNode&) {
             // 400 interior entries cannot fit in one 512-byte page.
             cdx::PutLe16(At(b, r + 2), 400);
         },
         true},
        {"child pointer into the file header",
         [](std::string& b, uint32_t, uint32_t r, const CdxNode&) {
             // 0x200 is the second 512-byte page, which the case name places inside the file
             // header.
             cdx::PutBe32(At(b, r + 12 + 10 + 4), 0x200);
         },
         true},
    };
    // Each case damages a fresh copy and must fail as corruption or not-supported naming the
    // store; only damage inside the tag must also name tag T.
    for (const auto& d : damages) {
        SCOPED_TRACE(d.name);
        std::string bytes = good;
        d.apply(bytes, tagHeader, root, rootNode);
        Status s = Exercise(bytes);
        ASSERT_FALSE(s.ok());
        EXPECT_TRUE(s.IsCorruption() || s.code() == Status::Code::NotSupported) << s.ToString();
        EXPECT_NE(s.message().find(kName), std::string::npos) << s.ToString();
        if (d.namesTag) {
            EXPECT_NE(s.message().find("tag T"), std::string::npos) << s.ToString();
        }
    }
}

TEST(CdxDamage, RandomByteFlipsNeverCrashOrHang) {
    const std::string good = GoodFile();
    // A fixed seed keeps the 300 rounds reproducible.
    std::mt19937 rng(7);
    int failures = 0;
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        int flips = 1 + rng() % 8;
        for (int i = 0; i < flips; ++i)
            bytes[rng() % bytes.size()] ^= static_cast<char>(1 + rng() % 255);
        Status s = Exercise(bytes);
        // Exercise's step cap turns an endless walk into this message, so seeing it means a hang
        // was caught.
        ASSERT_NE(s.message(), "walk does not end");
        if (!s.ok()) ++failures;
    }
    // Some flips land in bytes that do not matter and still pass; at least one round must be
    // refused.
    EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace vux::xbase
