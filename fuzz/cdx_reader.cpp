// Opens index bytes, walks every tag both ways and seeks a few values: any
// input must give a Status, never a crash or an endless loop.
#include <cstddef>
#include <cstdint>
#include <string>

#include "xbase/cdx_cursor.h"
#include "xbase/cdx_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vux::xbase;
    auto file = CdxFile::OpenStore(
        MakeCdxMemoryStore(std::string(reinterpret_cast<const char*>(data), size)), false);
    if (!file.ok()) return 0;
    for (size_t i = 0; i < (*file)->tagCount(); ++i) {
        CdxTag& tag = *(*file)->tag(i);
        if (size % 2) (void)tag.SetKeyType(IndexKeyType::Numeric);
        CdxCursor c(tag);
        size_t steps = 0;
        for (auto s = c.First(); s.ok() && c.valid() && steps < 1000000; s = c.Next()) ++steps;
        for (auto s = c.Last(); s.ok() && c.valid() && steps < 2000000; s = c.Prev()) ++steps;
        bool found = false;
        for (const char* v : {"", "A", "M", "\xFF"}) (void)c.Seek(v, &found);
        (void)tag.Verify();
    }
    return 0;
}
