// Reading members of ZIP archives (single disk; stored or deflated through zlib). The five most recently used
// archives stay open with their central directories in memory, because a ROM set is opened once per file.
// Every size the archive states is checked against the file before it is used.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "base/heap.h"
#include "base/stdio_file.h"
#include "base/types.h"

// One entry of the central directory.
struct ZipEntry {
    u32 signature = 0;
    u8 version_made = 0, host_system = 0, version_needed = 0, system_needed = 0;
    u16 flags = 0, method = 0, time = 0, date = 0;
    u32 crc = 0, compressed_size = 0, uncompressed_size = 0;
    u16 name_length = 0, extra_length = 0, comment_length = 0;
    u16 disk_start = 0, internal_attributes = 0;
    u32 external_attributes = 0, local_header_offset = 0;
    std::string name;
};

struct ZipArchive {
    std::string path;
    FilePtr file; // null while closed; reopened on the next member read
    u64 file_length = 0;
    HeapArray<u8> end_record; // from the signature to the end of the file
    u16 this_disk = 0, directory_disk = 0, entries_on_disk = 0, total_entries = 0;
    u32 directory_size = 0, directory_offset = 0;
    u16 comment_length = 0;
    HeapArray<u8> directory;
    u32 cursor = 0;
    ZipEntry entry;
};

// Results of zip_read_member.
constexpr int ZIP_OK = 0, ZIP_READ_ERROR = -1, ZIP_UNSUPPORTED = -2, ZIP_CORRUPT = -3;
// A deflated member may be at most this many times larger than its compressed data.
constexpr u64 ZIP_MAX_DEFLATE_RATIO = 1032;

std::unique_ptr<ZipArchive> zip_archive_open(const char* path);
void zip_archive_free(std::unique_ptr<ZipArchive> archive);
const ZipEntry* zip_next_entry(ZipArchive& archive);
void zip_rewind(ZipArchive& archive);
void zip_file_close(ZipArchive& archive);
int zip_seek_member_data(ZipArchive& archive, const ZipEntry& entry);
// Reads the member's uncompressed bytes into out (resized to fit).
int zip_read_member(ZipArchive& archive, const ZipEntry& entry, HeapArray<u8>& out);
int zip_read_raw_member(ZipArchive& archive, const ZipEntry& entry, HeapArray<u8>& out);
int zip_inflate_member(std::FILE* file, u32 compressed_size, u8* out, u32 uncompressed_size);
void zip_report_error(const char* step, const char* text, const char* path);

// The cache of open archives. The archives it returns stay owned by it.
ZipArchive* zip_cache_open(const char* path);
void zip_cache_release(ZipArchive* archive);
void zip_cache_clear();

// The part of a member's name after its last "/", by which members are found and listed. Archives name
// folders with "/" only, so a backslash is part of a file's name.
const char* zip_member_leaf(const std::string& name);

// A member matches when its name after the last "/" equals name without regard to case, or when its CRC is
// not 0 and written as "%08x" equals name. The member's CRC, checked against its data, goes to crc when
// given.
int load_zipped_file(const char* zip_path, const char* name, HeapArray<u8>& data, u32* crc = nullptr);
// Length and CRC from the directory; crc is also the CRC to look for when no member has the name.
int zip_member_info(const char* zip_path, const char* name, u32& length, u32& crc);
