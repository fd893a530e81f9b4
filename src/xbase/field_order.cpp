/*
 * Keeps a sorted in-memory copy of one field's bytes for every record, stored on the DbfFile as a
 * derived object named by field number. Of hands it out only while its generation equals the
 * file's. The first request at a new generation just records askedAt_ and frees stale data. A
 * second request at that same generation calls Build, which copies the field out of record scans
 * and sorts record numbers by those bytes.
 */
#include "xbase/field_order.h"

#include <algorithm>
#include <cstring>

namespace vux::xbase {

const FieldOrder* FieldOrder::Of(DbfFile& file, int field) {
    const auto& fields = file.layout().fields;
    if (field < 1 || static_cast<size_t>(field) > fields.size()) return nullptr;
    const std::string name = "field-order:" + std::to_string(field);
    auto* order = dynamic_cast<FieldOrder*>(file.derived(name));
    if (!order) {
        file.setDerived(name, std::make_unique<FieldOrder>());
        order = static_cast<FieldOrder*>(file.derived(name));
    }
    const uint64_t now = file.generation();
    if (order->generation_ == now) return order;
    // Example: at generation 7 the first call sets askedAt_ to 7 and returns nullptr, and the
    // second call builds. A change to generation 8 in between starts the count over.
    const bool askedBefore = order->askedAt_ == now;
    order->askedAt_ = now;
    // A stale order is dropped at once: its memory serves nothing.
    order->generation_ = 0;
    order->keys_ = {};
    order->recnos_ = {};
    if (!askedBefore) return nullptr;
    // A failed build leaves generation_ at 0 and askedAt_ at now, so each later request at this
    // generation retries it.
    if (!order->Build(file, field).ok()) {
        order->keys_ = {};
        order->recnos_ = {};
        return nullptr;
    }
    order->generation_ = now;
    return order;
}

Status FieldOrder::Build(DbfFile& file, int field) {
    const FieldInfo& f = file.layout().fields[static_cast<size_t>(field - 1)];
    const uint32_t count = file.recordCount();
    width_ = f.width;
    std::string raw(size_t(count) * width_, ' ');
    std::vector<char> buffer;
    for (uint32_t first = 1; first <= count;) {
        uint32_t n = count - first + 1;
        auto run = file.ScanRecords(first, n, buffer);
        if (!run.ok()) return run.status();
        const uint32_t length = file.layout().recordLength;
        for (uint32_t i = 0; i < n; ++i)
            std::memcpy(raw.data() + size_t(first - 1 + i) * width_,
                        *run + size_t(i) * length + f.offset, width_);
        first += n;
    }
    // Sorted by the first eight bytes as one number; only ties compare the rest.
    struct Entry {
        // The first eight bytes are read big-endian, with zeros past the width, so integer order
        // matches memcmp order on them. For example, width 3 "AB " gives 0x4142200000000000.
        uint64_t head;
        uint32_t recno;
    };
    std::vector<Entry> entries(count);
    for (uint32_t r = 1; r <= count; ++r) {
        const unsigned char* k =
            reinterpret_cast<const unsigned char*>(raw.data()) + size_t(r - 1) * width_;
        uint64_t head = 0;
        for (uint32_t b = 0; b < 8; ++b) head = head << 8 | (b < width_ ? k[b] : 0);
        entries[r - 1] = {head, r};
    }
    const uint32_t width = width_;
    // Ties go to the remaining bytes and then to the record number, so the order is total and
    // equal keys stay in record-number order.
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.head != b.head) return a.head < b.head;
        if (width > 8) {
            const int c = std::memcmp(raw.data() + size_t(a.recno - 1) * width + 8,
                                      raw.data() + size_t(b.recno - 1) * width + 8, width - 8);
            if (c != 0) return c < 0;
        }
        return a.recno < b.recno;
    });
    keys_.resize(raw.size());
    recnos_.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        recnos_[i] = entries[i].recno;
        std::memcpy(keys_.data() + size_t(i) * width_,
                    raw.data() + size_t(entries[i].recno - 1) * width_, width_);
    }
    return Status::Ok();
}

// Only min(width_, key.size()) bytes are compared, so a shorter key acts as a prefix. Over "AAX",
// "ABC", "ABD" the key "AB" gives 1, and an empty key gives 0.
size_t FieldOrder::LowerBound(std::string_view key) const {
    size_t low = 0, high = recnos_.size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (std::memcmp(keys_.data() + mid * width_, key.data(),
                        std::min<size_t>(width_, key.size())) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

}  // namespace vux::xbase
