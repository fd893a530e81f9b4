/*
 * Implements the small file helpers by sending every call through CurrentFileSystem(), so a test
 * that swaps the file system reaches all of them. Copy streams the file in 64 KiB chunks, while
 * ReadAll and WriteAll move a whole file in one call. StoreWhole builds on WriteAll, then renames
 * the result and syncs the folder. Find lists a folder and filters the names with MatchesPattern.
 */
#include "platform/files.h"

#include <algorithm>
#include <cctype>

#include "platform/file_system.h"

namespace vux::files {
namespace fs = std::filesystem;
using io::CurrentFileSystem;

// True for a file or for a folder; each test asks the current file system afresh.
bool Exists(const fs::path& path) {
    return CurrentFileSystem().IsFile(path) || CurrentFileSystem().IsFolder(path);
}

bool IsFolder(const fs::path& path) { return CurrentFileSystem().IsFolder(path); }

Status CreateFolder(const fs::path& path) { return CurrentFileSystem().CreateFolder(path); }

Status Copy(const fs::path& from, const fs::path& to) {
    auto in = CurrentFileSystem().Open(from, io::OpenMode::Read);
    if (!in.ok()) return in.status().WithContext("cannot copy " + from.string());
    auto out = CurrentFileSystem().Open(to, io::OpenMode::Create);
    if (!out.ok()) return out.status().WithContext("cannot copy to " + to.string());
    // One 64 KiB buffer is reused for every chunk, and the write offset follows the read offset
    // exactly.
    std::string buffer(size_t(1) << 16, '\0');
    for (uint64_t offset = 0;;) {
        size_t got = 0;
        Status s = (*in)->ReadSome(offset, buffer.data(), buffer.size(), &got);
        if (s.ok() && got > 0) s = (*out)->Write(offset, buffer.data(), got);
        // A read error and a write error take the same path and get the same context naming both
        // paths.
        if (!s.ok()) return s.WithContext("cannot copy " + from.string() + " to " + to.string());
        // A successful read of zero bytes means end of file, so an empty source gives an empty,
        // synced target.
        if (got == 0) break;
        offset += got;
    }
    return (*out)->Sync();
}

Status Remove(const fs::path& path) { return CurrentFileSystem().Remove(path); }

Result<std::string> ReadAll(const fs::path& path, size_t maxBytes) {
    // The IsFile check answers NotFound before any Open, also when the path names a folder.
    if (!CurrentFileSystem().IsFile(path)) return Status::NotFound("no file " + path.string());
    auto in = CurrentFileSystem().Open(path, io::OpenMode::Read);
    if (!in.ok()) return in.status();
    auto size = (*in)->Size();
    if (!size.ok()) return size.status();
    // Size is checked before allocating, so a 100 MiB file under the 64 MiB default fails without
    // any read.
    if (*size > maxBytes) {
        return Status::InvalidArgument("file too large (" + std::to_string(*size) +
                                       " bytes): " + path.string());
    }
    std::string bytes(*size, '\0');
    size_t got = 0;
    Status s = (*in)->ReadSome(0, bytes.data(), bytes.size(), &got);
    if (!s.ok()) return s;
    // A single ReadSome is asked for the whole file; resize keeps only the bytes it returned.
    bytes.resize(got);
    return bytes;
}

Status WriteAll(const fs::path& path, const std::string& bytes) {
    auto out = CurrentFileSystem().Open(path, io::OpenMode::Create);
    if (!out.ok()) return out.status();
    Status s = (*out)->Write(0, bytes.data(), bytes.size());
    if (s.ok()) s = (*out)->Sync();
    // Write and sync failures are rewrapped as IoError with the path, keeping only the message of
    // the original Status.
    if (!s.ok()) return Status::IoError("cannot store " + path.string() + ": " + s.message());
    return Status::Ok();
}

Status StoreWhole(const fs::path& path, const std::string& bytes) {
    fs::path working = path;
    // For example, store.rec is written as store.rec.new in the same folder, so the rename never
    // crosses folders.
    working += ".new";
    if (Status s = WriteAll(working, bytes); !s.ok()) return s;
    // When the rename fails, the working copy is removed and whatever stood at path is left as it
    // was.
    if (Status s = CurrentFileSystem().Rename(working, path); !s.ok()) {
        (void)CurrentFileSystem().Remove(working);  // the old record stands; the error tells
        return s;
    }
    // The folder sync makes the rename itself durable, not only the bytes that WriteAll synced.
    return CurrentFileSystem().SyncFolder(path.parent_path());
}

Status RemoveDurably(const fs::path& path) {
    // A failed removal returns before the folder sync.
    if (Status s = CurrentFileSystem().Remove(path); !s.ok()) return s;
    return CurrentFileSystem().SyncFolder(path.parent_path());
}

// The match ignores case and treats '?' as any one character. On a mismatch after a '*', the star
// takes one more name character and matching resumes. Example: name "abc", pattern "a*c": 'a'
// matches, '*' records starP 1 and starN 1, 'b' fails against 'c', the retry sets n to 2, 'c'
// matches, and p ends at 3, which equals the pattern size, so the result is true.
bool MatchesPattern(const std::string& name, const std::string& pattern) {
    // Iterative wildcard match with one back-tracking point for '*'.
    size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
    // The casts to unsigned char keep bytes above 127 valid arguments for tolower.
    auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            // A mismatch with no earlier '*' fails at once; an empty pattern therefore matches
            // only an empty name.
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Trailing stars were skipped just above, so "abc" matches "abc*"; any other leftover pattern
    // character fails.
    return p == pattern.size();
}

std::vector<fs::path> Find(const fs::path& folder, const std::string& pattern) {
    std::vector<fs::path> found;
    for (const std::string& name : CurrentFileSystem().List(folder))
        if (MatchesPattern(name, pattern)) found.push_back(folder / name);
    return found;  // List() gives names in order
}

}  // namespace vux::files
