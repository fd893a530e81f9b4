// Opens a table made of the input bytes and walks every record and field,
// then writes to it. The input is the table file, optionally followed by
// "FPT!" and the bytes of its memo file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "xbase/table.h"
#include "xbase/walk_table.h"

namespace {

const std::filesystem::path& Folder() {
    static std::filesystem::path folder = [] {
        // tmpfs when there is one: closing a written table syncs it
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::string pattern = (base / "vux_fuzz_XXXXXX").string();
        std::filesystem::path p = ::mkdtemp(pattern.data());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Folder(), ec);
        });
        return p;
    }();
    return folder;
}

void Write(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find("FPT!");
    std::string_view dbf = input.substr(0, split);
    std::filesystem::path table = Folder() / "f.dbf";
    std::filesystem::path memo = Folder() / "f.fpt";
    Write(table, dbf);
    std::error_code ec;
    if (split != std::string_view::npos)
        Write(memo, input.substr(split + 4));
    else
        std::filesystem::remove(memo, ec);

    {
        auto t = vux::xbase::Table::Open(table, vux::xbase::OpenOptions{true});
        if (!t.ok()) return 0;
        vux::xbase::testing::WalkEverything(**t);
    }
    // Writing into a damaged table must fail cleanly or keep it readable.
    auto t = vux::xbase::Table::Open(table);
    if (!t.ok()) return 0;
    vux::xbase::Table& tb = **t;
    if (tb.AppendBlank().ok()) {
        for (int f = 1; f <= tb.FieldCount(); ++f) {
            (void)tb.SetStr(f, "12");
            (void)tb.SetNumber(f, 1.5);
            if (tb.FieldAt(f).IsMemo()) (void)tb.SetMemo(f, "memo text");
        }
        (void)tb.Delete();
    }
    if (tb.Go(1)) (void)tb.SetMemo(1, "x");
    (void)tb.Pack();
    vux::xbase::testing::WalkEverything(tb);
    return 0;
}
