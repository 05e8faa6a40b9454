// The ZIP reader: end record, central directory, member data, and the cache of open archives.
#include "core/rom/zip.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <new>

#include "base/byte_reader.h"
#include "base/log.h"
#include "base/text.h"

namespace {

// This is the value load_le32 gives for the bytes 50 4b 05 06, in file order, that open the end
// record.
constexpr u32 END_RECORD_SIGNATURE = 0x06054b50;
// Counts the fixed part only: signature 4, four 16-bit fields 8, two 32-bit fields 8, comment
// length 2. The archive comment follows it.
constexpr u64 END_RECORD_SIZE = 22;
// The fixed part of a directory entry; name, extra field and comment follow it, so entries vary in
// length.
constexpr u64 DIRECTORY_ENTRY_SIZE = 46;
constexpr u64 LOCAL_HEADER_SIZE = 30;
constexpr u64 FIRST_WINDOW = 1024;
// Compressed data is read in pieces of at most this many bytes.
constexpr u32 INFLATE_PIECE = 16384;
// Slot 0 holds the archive used last and the highest slot the one that is evicted next.
constexpr int ZIP_CACHE_SIZE = 5;

constexpr const char* TEXT_FILESYSTEM = "Your filesystem seems to be corrupt, please check it";
constexpr const char* TEXT_CORRUPT = "The zipfile seems to be corrupt, please check it";
constexpr const char* TEXT_UNSUPPORTED = "The format of this zipfile is not supported, please recompress it";

// Owns the cached archives. Pointers handed out by zip_cache_open are borrowed from here and die
// when their slot is reset or overwritten.
struct ZipCache {
    std::array<std::unique_ptr<ZipArchive>, ZIP_CACHE_SIZE> slots;
};
ZipCache& cache() {
    static ZipCache c;
    return c;
}

bool seek_to(std::FILE* f, u64 pos) {
    return pos <= 0x7fffffffffffffff && std::fseek(f, static_cast<long>(pos), SEEK_SET) == 0;
}

// A short read counts as failure. Asking for nothing succeeds without touching the buffer, which
// may then be null, as with an empty directory.
bool read_exact(std::FILE* f, u8* out, u64 n) { return n == 0 || std::fread(out, 1, n, f) == n; }

// Does nothing while the handle is open, so it also serves to reopen an archive whose file
// zip_file_close dropped. The error_code overload makes a missing path a plain false instead of an
// exception.
bool open_file(ZipArchive& z) {
    if (z.file) return true;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(z.path, ec)) return false;
    z.file.reset(std::fopen(z.path.c_str(), "rb"));
    return z.file != nullptr;
}

// Searches the file's tail, in growing windows, for the end record; keeps it with its comment.
bool zip_find_end_record(ZipArchive& z) {
    // The window never exceeds the file, which keeps file_length - window from wrapping. A
    // 3000-byte file is searched with windows of 1024, 2048 and 3000 bytes.
    u64 window = std::min(FIRST_WINDOW, z.file_length);
    for (;;) {
        HeapArray<u8> tail;
        if (window > SIZE_MAX || !tail.assign(static_cast<size_t>(window), 0)) return false;
        if (!seek_to(z.file.get(), z.file_length - window) || !read_exact(z.file.get(), tail.data(), window))
            return false;
        if (window >= END_RECORD_SIZE) {
            // Runs backwards, so the signature nearest the end of the file wins. The start leaves
            // room for a whole record: with a 1024-byte window the first i tested is 1002.
            // Decrementing inside the condition lets the unsigned index reach 0 and still stop.
            for (u64 i = window - END_RECORD_SIZE + 1; i-- > 0;) {
                if (load_le32(&tail[i]) == END_RECORD_SIGNATURE) {
                    // The copy runs from the signature to the end of the file, so it holds at
                    // least 22 bytes and includes the comment.
                    if (!z.end_record.assign(static_cast<size_t>(window - i), 0)) return false;
                    std::memcpy(z.end_record.data(), &tail[i], static_cast<size_t>(window - i));
                    return true;
                }
            }
        }
        if (window >= z.file_length) return false;
        // Each round reads the whole tail again instead of just the added part, so a record that
        // straddled the previous window's start is found too.
        window = std::min(window * 2, z.file_length);
        LOG("Retry reading of zip ecd for %d bytes\n", static_cast<int>(window));
    }
}

// A member matches by its leaf name, ignoring case, or by its CRC written as exactly eight
// lowercase hex digits: a CRC of 0x1a2b answers to "00001a2b". A CRC of 0 can't be asked for this
// way.
bool name_matches(const ZipEntry& e, const char* name) {
    if (equal_nocase(zip_member_leaf(e.name), name)) return true;
    if (e.crc == 0) return false;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", e.crc);
    return std::strcmp(text, name) == 0;
}

// Room for a member of the given size; a size the archive could not hold was refused before this.
bool make_room(HeapArray<u8>& out, u32 size) {
    if (out.assign(size, 0)) return true;
    out.clear();
    std::printf("load_zipped_file(): Unable to allocate %d bytes of RAM\n", static_cast<int>(size));
    return false;
}

} // namespace

// Returns a pointer into the string's own storage, valid only while that string is unchanged.
// "set/a.bin" gives "a.bin", and a name ending in a slash gives an empty leaf.
const char* zip_member_leaf(const std::string& name) {
    const size_t slash = name.rfind('/');
    return name.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

// The user sees the general text; the step that failed goes to the log alone.
void zip_report_error(const char* step, const char* text, const char* path) {
    std::printf("Error in zipfile %s\n%s\n", path, text);
    LOG("Error in zipfile %s: %s\n", path, step);
}

// Leaves the file open and the whole central directory in memory, so later walks need no file
// access. Each failure reports its step and returns null, and the unique_ptr releases whatever was
// built so far.
std::unique_ptr<ZipArchive> zip_archive_open(const char* path) {
    auto z = std::unique_ptr<ZipArchive>(new (std::nothrow) ZipArchive);
    if (!z) return nullptr;
    z->path = path;
    if (!open_file(*z)) {
        zip_report_error("Opening for reading", TEXT_FILESYSTEM, path);
        return nullptr;
    }
    std::FILE* f = z->file.get();
    if (std::fseek(f, 0, SEEK_END) != 0) {
        zip_report_error("Seeking to end", TEXT_FILESYSTEM, path);
        return nullptr;
    }
    const long length = std::ftell(f);
    if (length < 0) {
        zip_report_error("Get file size", TEXT_FILESYSTEM, path);
        return nullptr;
    }
    if (length == 0) {
        zip_report_error("Empty file", TEXT_CORRUPT, path);
        return nullptr;
    }
    z->file_length = static_cast<u64>(length);
    if (!zip_find_end_record(*z) || z->end_record.size() < END_RECORD_SIZE) {
        zip_report_error("Reading ECD (end of central directory)", TEXT_CORRUPT, path);
        return nullptr;
    }
    ByteReader r(std::span<const u8>(z->end_record.data(), z->end_record.size()));
    // Passes over the signature, which zip_find_end_record has already matched.
    r.skip(4);
    z->this_disk = r.le16();
    z->directory_disk = r.le16();
    z->entries_on_disk = r.le16();
    z->total_entries = r.le16();
    z->directory_size = r.le32();
    z->directory_offset = r.le32();
    z->comment_length = r.le16();
    // Accepts single-volume archives only. An archive with no entries is turned away here as well,
    // under the same message.
    if (z->this_disk != z->directory_disk || z->entries_on_disk != z->total_entries ||
        z->total_entries == 0) {
        zip_report_error("Cannot span disks", TEXT_UNSUPPORTED, path);
        return nullptr;
    }
    // The sum is made in 64 bits because in 32 it could wrap: offset 0xfffffff0 plus size 0x20
    // would come out as 0x10 and pass.
    if (u64{z->directory_offset} + z->directory_size > z->file_length || !seek_to(f, z->directory_offset)) {
        zip_report_error("Seeking to central directory", TEXT_CORRUPT, path);
        return nullptr;
    }
    if (z->directory_size && !z->directory.assign(z->directory_size, 0)) {
        zip_report_error("Reading central directory", TEXT_CORRUPT, path);
        return nullptr;
    }
    if (!read_exact(f, z->directory.data(), z->directory_size)) {
        zip_report_error("Reading central directory", TEXT_CORRUPT, path);
        return nullptr;
    }
    return z;
}

// The work is done by the parameter: taking the pointer by value ends the archive's life when the
// call completes.
void zip_archive_free(std::unique_ptr<ZipArchive>) {}

void zip_rewind(ZipArchive& z) { z.cursor = 0; }

// Drops only the file handle. The directory and cursor stay, so entries can still be walked, and
// zip_seek_member_data reopens the file when data is needed.
void zip_file_close(ZipArchive& z) { z.file.reset(); }

// The result points to the archive's single entry buffer, which the next call overwrites; copy it
// to keep it. Null means either the end of the directory or a damaged entry. In the damaged case
// the cursor stays put, so calling again fails the same way.
const ZipEntry* zip_next_entry(ZipArchive& z) {
    if (z.cursor >= z.directory_size) return nullptr;
    ByteReader r(std::span<const u8>(z.directory.data(), z.directory.size()));
    r.seek(z.cursor);
    if (!r.has(DIRECTORY_ENTRY_SIZE)) {
        zip_report_error("Invalid filename length in directory", TEXT_CORRUPT, z.path.c_str());
        return nullptr;
    }
    ZipEntry& e = z.entry;
    e.signature = r.le32();
    e.version_made = r.u8_();
    e.host_system = r.u8_();
    e.version_needed = r.u8_();
    e.system_needed = r.u8_();
    e.flags = r.le16();
    e.method = r.le16();
    e.time = r.le16();
    e.date = r.le16();
    e.crc = r.le32();
    e.compressed_size = r.le32();
    e.uncompressed_size = r.le32();
    e.name_length = r.le16();
    e.extra_length = r.le16();
    e.comment_length = r.le16();
    e.disk_start = r.le16();
    e.internal_attributes = r.le16();
    e.external_attributes = r.le32();
    e.local_header_offset = r.le32();
    // Only the name has to lie inside the directory, since it is the only variable part read; the
    // extra field and comment are just stepped over.
    if (!r.has(e.name_length)) {
        zip_report_error("Invalid filename length in directory", TEXT_CORRUPT, z.path.c_str());
        return nullptr;
    }
    e.name = r.text(e.name_length);
    // With the cursor at 0, an 8-byte name and no extra field or comment, the next entry starts at
    // 54.
    const u64 next = u64{z.cursor} + DIRECTORY_ENTRY_SIZE + e.name_length + e.extra_length + e.comment_length;
    // An entry whose variable parts run past the directory ends the walk after it.
    z.cursor = static_cast<u32>(std::min<u64>(next, z.directory_size));
    return &e;
}

// On success the file stands at the first byte of the member's data, ready for read_exact or
// zip_inflate_member.
int zip_seek_member_data(ZipArchive& z, const ZipEntry& e) {
    const char* path = z.path.c_str();
    if (!open_file(z)) {
        zip_report_error("Opening for reading", TEXT_FILESYSTEM, path);
        return -1;
    }
    if (u64{e.local_header_offset} + LOCAL_HEADER_SIZE > z.file_length ||
        !seek_to(z.file.get(), e.local_header_offset)) {
        zip_report_error("Seeking to header", TEXT_CORRUPT, path);
        return -1;
    }
    std::array<u8, LOCAL_HEADER_SIZE> header;
    if (!read_exact(z.file.get(), header.data(), header.size())) {
        zip_report_error("Reading header", TEXT_CORRUPT, path);
        return -1;
    }
    // The name and extra lengths come from the local header, not the directory, because the two
    // extra fields may differ in length. A header at 100 with an 8-byte name and 4 extra bytes
    // puts the data at 142.
    const u64 data =
        u64{e.local_header_offset} + LOCAL_HEADER_SIZE + load_le16(&header[26]) + load_le16(&header[28]);
    if (data + e.compressed_size > z.file_length || !seek_to(z.file.get(), data)) {
        zip_report_error("Seeking to compressed data", TEXT_CORRUPT, path);
        return -1;
    }
    return 0;
}

// Expects the file to be positioned at the member's data. Output space is set once and never
// extended, so zlib can't write beyond uncompressed_size bytes. Success needs the stream to end
// with exactly that many bytes produced.
int zip_inflate_member(std::FILE* file, u32 compressed_size, u8* out, u32 uncompressed_size) {
    z_stream stream{};
    u8 spare = 0; // zlib refuses a null output even when nothing is to be written
    stream.next_out = uncompressed_size ? out : &spare;
    stream.avail_out = uncompressed_size;
    // Raw deflate data; any zlib of the 1.x line reads it.
    const int init = inflateInit2_(&stream, -MAX_WBITS, "1.1.3", static_cast<int>(sizeof stream));
    if (init != Z_OK) {
        LOG("inflateInit error: %d\n", init);
        return -1;
    }
    // Only bytes read from the member are offered: a stream that needs more than the directory states is
    // short, however its missing bytes would have read.
    std::array<u8, INFLATE_PIECE> piece;
    u32 left = compressed_size;
    for (;;) {
        // Refills only once zlib has used up the piece, as a refill overwrites the buffer. A
        // 40000-byte member arrives as 16384, 16384 and 7232 bytes.
        if (stream.avail_in == 0) {
            if (left == 0) {
                inflateEnd(&stream);
                LOG("inflate error: compressed size too small\n");
                return -1;
            }
            const u32 n = std::min(left, INFLATE_PIECE);
            if (!read_exact(file, piece.data(), n)) {
                inflateEnd(&stream);
                LOG("inflate error: compressed data could not be read\n");
                return -1;
            }
            left -= n;
            stream.next_in = piece.data();
            stream.avail_in = n;
        }
        const int err = inflate(&stream, Z_NO_FLUSH);
        if (err == Z_STREAM_END) {
            const int end = inflateEnd(&stream);
            if (end != Z_OK) {
                LOG("inflateEnd error: %d\n", end);
                return -1;
            }
            // Bytes after the stream's end but within the member are padding: the member was read whole.
            // Bytes of it never read mean the stream ended a piece or more before the member did.
            if (stream.total_out != uncompressed_size || left != 0) {
                LOG("zip size mismatch. %i\n", static_cast<int>(left));
                return -1;
            }
            return 0;
        }
        // Z_OK means some progress was made and the loop goes on. A stream with more output than
        // declared ends here: with the output full, zlib can no longer advance and returns
        // Z_BUF_ERROR.
        if (err != Z_OK) {
            inflateEnd(&stream);
            LOG("inflate error: %d\n", err);
            return -1;
        }
    }
}

// Delivers the member's bytes as they are stored, whatever the method, without inflating them or
// checking the CRC.
int zip_read_raw_member(ZipArchive& z, const ZipEntry& e, HeapArray<u8>& out) {
    if (zip_seek_member_data(z, e) != 0) return -1;
    if (!make_room(out, e.compressed_size)) return -1;
    if (!read_exact(z.file.get(), out.data(), e.compressed_size)) {
        zip_report_error("Reading compressed data", TEXT_CORRUPT, z.path.c_str());
        return -1;
    }
    return 0;
}

// Checks the directory's claims before it seeks or allocates, then verifies the CRC for both
// methods. On failure the buffer may hold partial or wrong data, which load_zipped_file clears.
int zip_read_member(ZipArchive& z, const ZipEntry& e, HeapArray<u8>& out) {
    const char* path = z.path.c_str();
    if (e.method == 0) {
        // Stored data is a plain copy, so both sizes must agree; the read below relies on it,
        // because zip_seek_member_data checks only the compressed size against the file.
        if (e.uncompressed_size != e.compressed_size) {
            zip_report_error("Wrong uncompressed size in store compression", TEXT_CORRUPT, path);
            return ZIP_CORRUPT;
        }
        if (zip_seek_member_data(z, e) != 0 || !make_room(out, e.uncompressed_size)) return ZIP_READ_ERROR;
        if (!read_exact(z.file.get(), out.data(), e.uncompressed_size)) {
            zip_report_error("Reading compressed data", TEXT_CORRUPT, path);
            return ZIP_READ_ERROR;
        }
    } else if (e.method == 8) {
        if (e.version_needed > 20) {
            zip_report_error("Version too new", TEXT_UNSUPPORTED, path);
            return ZIP_UNSUPPORTED;
        }
        if (e.system_needed != 0) {
            zip_report_error("OS not supported", TEXT_UNSUPPORTED, path);
            return ZIP_UNSUPPORTED;
        }
        if (e.disk_start != z.this_disk) {
            zip_report_error("Cannot span disks", TEXT_UNSUPPORTED, path);
            return ZIP_UNSUPPORTED;
        }
        // Deflate cannot expand data by more than this; a larger size is a lie that would only cost memory.
        if (u64{e.uncompressed_size} > ZIP_MAX_DEFLATE_RATIO * e.compressed_size) {
            zip_report_error("Inflating compressed data", TEXT_CORRUPT, path);
            return ZIP_CORRUPT;
        }
        if (zip_seek_member_data(z, e) != 0 || !make_room(out, e.uncompressed_size)) return ZIP_READ_ERROR;
        if (zip_inflate_member(z.file.get(), e.compressed_size, out.data(), e.uncompressed_size) != 0) {
            zip_report_error("Inflating compressed data", TEXT_CORRUPT, path);
            return ZIP_CORRUPT;
        }
    } else {
        zip_report_error("Compression method unsupported", TEXT_UNSUPPORTED, path);
        return ZIP_UNSUPPORTED;
    }
    // Covers exactly uncompressed_size bytes, the size given to make_room. For an empty member the
    // computed CRC is 0.
    if (crc32(0, out.data(), static_cast<uInt>(out.size())) != e.crc) {
        zip_report_error("Checking the CRC of the data", TEXT_CORRUPT, path);
        return ZIP_CORRUPT;
    }
    return ZIP_OK;
}

// Returns a borrowed pointer that holds until the archive is evicted, released or cleared. Paths
// are compared as text, so two spellings of one file take two slots. A hit is rewound, which
// discards any walk in progress on that archive.
ZipArchive* zip_cache_open(const char* path) {
    auto& slots = cache().slots;
    for (int i = 0; i < ZIP_CACHE_SIZE; ++i) {
        if (slots[i] && slots[i]->path == path) {
            zip_rewind(*slots[i]);
            // Moves the hit to the front and keeps the order of the rest: with i = 2, A B C D E
            // becomes C A B D E.
            std::rotate(slots.begin(), slots.begin() + i, slots.begin() + i + 1);
            return slots[0].get();
        }
    }
    // Opened before any slot moves, so a failure leaves the cache as it was.
    auto z = zip_archive_open(path);
    if (!z) return nullptr;
    // A B C D E becomes E A B C D, and the assignment to slot 0 then destroys E.
    std::rotate(slots.begin(), slots.end() - 1, slots.end()); // the last slot's archive, if any, is evicted
    slots[0] = std::move(z);
    return slots[0].get();
}

// The emptied slot stays where it is, which is why zip_cache_open tests each slot for null. The
// caller's pointer is dead afterwards.
void zip_cache_release(ZipArchive* archive) {
    for (auto& slot : cache().slots)
        if (slot.get() == archive) slot.reset();
}

void zip_cache_clear() {
    for (auto& slot : cache().slots) slot.reset();
}

// Takes the first matching entry in directory order. If reading it fails, no later match is tried,
// and the archive leaves the cache so that the next request parses the file afresh. The CRC handed
// back is the directory's, already checked against the data.
int load_zipped_file(const char* zip_path, const char* name, HeapArray<u8>& data, u32* crc) {
    ZipArchive* z = zip_cache_open(zip_path);
    if (!z) return -1;
    while (const ZipEntry* e = zip_next_entry(*z)) {
        if (!name_matches(*e, name)) continue;
        const ZipEntry entry = *e;
        if (zip_read_member(*z, entry, data) != ZIP_OK) {
            data.clear();
            zip_cache_release(z);
            return -1;
        }
        // Cached archives are left with their files closed, so the cache keeps directories in
        // memory without holding file handles.
        zip_file_close(*z);
        if (crc) *crc = entry.crc;
        return 0;
    }
    zip_file_close(*z);
    return -1;
}

// Answers from the directory alone, without reading member data. On entry crc is the fallback key,
// with 0 meaning none; on success it is replaced by the member's CRC. On failure both length and
// crc keep their values.
int zip_member_info(const char* zip_path, const char* name, u32& length, u32& crc) {
    ZipArchive* z = zip_cache_open(zip_path);
    if (!z) return -1;
    const ZipEntry* found = nullptr;
    while (const ZipEntry* e = zip_next_entry(*z)) {
        if (equal_nocase(zip_member_leaf(e->name), name)) {
            found = e;
            break;
        }
    }
    // The CRC is tried only after the whole directory has been searched by name, so a name match
    // wins even when its CRC differs from the one asked for.
    if (!found && crc != 0) {
        zip_file_close(*z);
        // The archive is still cached, so this call serves mainly to rewind it for the second
        // pass.
        z = zip_cache_open(zip_path);
        if (!z) return -1;
        while (const ZipEntry* e = zip_next_entry(*z)) {
            if (e->crc == crc) {
                found = e;
                break;
            }
        }
    }
    // Closing the file leaves the archive's entry buffer alone, so found can still be read below.
    zip_file_close(*z);
    if (!found) return -1;
    length = found->uncompressed_size;
    crc = found->crc;
    return 0;
}
