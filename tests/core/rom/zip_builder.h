// Builds small ZIP archives in memory for tests: stored or deflated members, an archive comment, and access
// to the raw bytes so that tests can damage them.
#pragma once

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/types.h"

// Turns named byte blocks into the bytes of a ZIP archive. build_zip appends a local header, name
// and data for each member, then the directory, then the end record and comment, and notes the
// offsets in a ZipLayout as it goes. Tests pass those offsets to set16 and set32 to overwrite
// single fields. write_bytes puts the result on disk, and TempDir supplies a directory for it.
struct ZipMember {
    std::string name;
    std::vector<u8> data;
    bool deflate = false;
};

// Field positions inside the archive, for tests that damage it.
struct ZipLayout {
    std::vector<size_t> local_header; // offset of each member's local header
    std::vector<size_t> member_data;  // offset of each member's data
    std::vector<size_t> directory_entry;
    size_t directory = 0;
    size_t end_record = 0;
};

inline void put16(std::vector<u8>& out, u32 v) {
    out.push_back(static_cast<u8>(v));
    out.push_back(static_cast<u8>(v >> 8));
}
// Low half first, so numbers lie little-endian as ZIP wants: 0x04034b50 becomes the bytes 50 4b 03
// 04.
inline void put32(std::vector<u8>& out, u32 v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
// Overwrites in place and never grows the vector, so at + 3 must lie inside it.
inline void set32(std::vector<u8>& out, size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<u8>(v >> (8 * i));
}
inline void set16(std::vector<u8>& out, size_t at, u32 v) {
    out[at] = static_cast<u8>(v);
    out[at + 1] = static_cast<u8>(v >> 8);
}

inline std::vector<u8> raw_deflate(const std::vector<u8>& data) {
    z_stream s{};
    // Negative window bits make zlib emit a bare deflate stream without its own header and
    // checksum, the form a ZIP member holds.
    deflateInit2(&s, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // With the bound's room, the single Z_FINISH call below can complete the stream without a
    // loop.
    std::vector<u8> out(deflateBound(&s, static_cast<uLong>(data.size())) + 16);
    s.next_in = const_cast<u8*>(data.data());
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

inline u32 crc_of(const std::vector<u8>& data) {
    return static_cast<u32>(crc32(0, data.data(), static_cast<uInt>(data.size())));
}

inline std::vector<u8> build_zip(const std::vector<ZipMember>& members, const std::string& comment = {},
                                 ZipLayout* layout = nullptr) {
    std::vector<u8> out;
    ZipLayout l;
    std::vector<std::vector<u8>> packed;
    for (const ZipMember& m : members) {
        // Kept for the whole build, because the directory loop needs the compressed sizes again.
        packed.push_back(m.deflate ? raw_deflate(m.data) : m.data);
        l.local_header.push_back(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, m.deflate ? 8 : 0);
        put32(out, 0);
        // Taken over the unpacked data, also for a deflated member.
        put32(out, crc_of(m.data));
        put32(out, static_cast<u32>(packed.back().size()));
        put32(out, static_cast<u32>(m.data.size()));
        put16(out, static_cast<u32>(m.name.size()));
        put16(out, 0);
        out.insert(out.end(), m.name.begin(), m.name.end());
        l.member_data.push_back(out.size());
        out.insert(out.end(), packed.back().begin(), packed.back().end());
    }
    l.directory = out.size();
    for (size_t i = 0; i < members.size(); ++i) {
        const ZipMember& m = members[i];
        l.directory_entry.push_back(out.size());
        put32(out, 0x02014b50);
        put16(out, 20); // made by
        put16(out, 20); // needed: version 2.0, system 0
        put16(out, 0);  // flags
        put16(out, m.deflate ? 8 : 0);
        put32(out, 0); // time and date
        put32(out, crc_of(m.data));
        put32(out, static_cast<u32>(packed[i].size()));
        put32(out, static_cast<u32>(m.data.size()));
        put16(out, static_cast<u32>(m.name.size()));
        put16(out, 0);
        put16(out, 0);
        put16(out, 0); // disk
        put16(out, 0);
        put32(out, 0);
        put32(out, static_cast<u32>(l.local_header[i]));
        out.insert(out.end(), m.name.begin(), m.name.end());
    }
    // Measured before the end record is appended, since the size covers the directory entries
    // alone.
    const size_t directory_size = out.size() - l.directory;
    l.end_record = out.size();
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<u32>(members.size()));
    put16(out, static_cast<u32>(members.size()));
    put32(out, static_cast<u32>(directory_size));
    put32(out, static_cast<u32>(l.directory));
    put16(out, static_cast<u32>(comment.size()));
    out.insert(out.end(), comment.begin(), comment.end());
    if (layout) *layout = l;
    return out;
}

inline void write_bytes(const std::filesystem::path& path, const std::vector<u8>& data) {
    std::filesystem::create_directories(path.parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // Empty data skips the write but still leaves an empty file behind.
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

inline std::vector<u8> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// A scratch directory removed with the object.
class TempDir {
  public:
    TempDir() {
        // A writable array, because mkdtemp replaces the X's in place.
        char pattern[] = "/tmp/vorn_test_XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    // Gives a string, so that the path can be joined straight into an expected message.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};
