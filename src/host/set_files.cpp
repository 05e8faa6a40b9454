// Listing a set's files once each by name.
#include "host/set_files.h"

#include <algorithm>
#include <cctype>

#include "core/rom/zip.h"

void SetFileNames::add(const std::string& name, u64 length) {
    std::string key = name;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The insert both tests and records the lower-case key, so "A.BIN" after "a.bin" is neither
    // handed on nor counted.
    if (name.empty() || !seen_.insert(std::move(key)).second) return;
    if (each_) each_(name.c_str(), static_cast<u32>(std::min<u64>(length, 0xffffffff)), context_);
    ++count_;
}

bool SetFileNames::add_archive(const char* path) {
    ZipArchive* z = zip_cache_open(path);
    if (!z) return false;
    // Members are listed by leaf name, so the same file name in two folders of the archive appears
    // once.
    while (const ZipEntry* e = zip_next_entry(*z)) {
        if (e->name.empty() || e->name.back() == '/') continue;
        add(zip_member_leaf(e->name), e->uncompressed_size);
    }
    zip_cache_release(z);
    return true;
}
