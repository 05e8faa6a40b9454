// The host file layer: every file the system reads or writes, other than its ini files and the log, is opened
// here with a file type that selects directory, name pattern and access. It hides the forms of a game's ROM
// and sample sets (a directory, a ".zip" archive, a directory named like an archive) behind one handle.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "base/heap.h"
#include "base/stdio_file.h"
#include "base/types.h"
#include "core/osd.h"
#include "host/option_registry.h"
#include "host/platform/replacement_file.h"

enum FakeFileKind : int { FILE_KIND_STREAM = 0, FILE_KIND_LOADED = 1, FILE_KIND_MEMBER = 2 };

// The layer's own blocks (handles, the private copies of the search paths, the names the path helpers make)
// come from heap_allocate; one that cannot be had is reported instead of ending the program.

// Opens a file for reading: fopen unless a test puts another in place, to stand for a file that exists and
// cannot be read.
using FileLayerOpener = std::FILE* (*)(const char* path, const char* mode);
void file_layer_set_opener(FileLayerOpener opener);

// A block of the layer's allocator and its length; given back with free.
struct FileBlock {
    struct Free {
        void operator()(u8* p) const { std::free(p); }
    };
    std::unique_ptr<u8, Free> bytes;
    size_t length = 0;
};

struct FakeFileHandle {
    // Handles are made only through the layer's allocator, and only where a failure can be answered.
    static void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
        return heap_allocate(nullptr, bytes);
    }
    static void operator delete(void* p) noexcept { std::free(p); }

    FilePtr file; // a plain stream; null for loaded kinds
    // The loaded kinds: a whole file in a block of the layer's allocator, a member as the archive reader
    // gives it.
    FileBlock file_data;
    HeapArray<u8> member_data;
    u32 offset = 0; // read position in data
    FakeFileKind kind = FILE_KIND_STREAM;
    u32 crc = 0; // CRC-32 of data, for loaded ROM and sample files
    bool write_failed = false;
    bool replacing = false; // written through a temporary file that takes the target's place at the close
    ReplacementTarget replacement; // for replacing handles
    std::string path;
    std::string write_error; // why the first failed write failed

    std::span<const u8> data() const {
        if (file_data.bytes) return {file_data.bytes.get(), file_data.length};
        return {member_data.data(), member_data.size()};
    }
};

// Closes a handle; a file being written is dropped, and the file it would have replaced stays as it was.
void osd_file_discard(FakeFileHandle* h);

// Where files are looked for; filled from the path options, defaults as the options give them.
struct FileLayerSettings {
    std::string rompath = "roms"; // ";" separated
    std::string samplepath = "samples";
    std::string cfg_directory = "cfg";
    std::string nvram_directory = "nvram";
    std::string memcard_directory = "memcard";
    std::string input_directory = "inp";
    std::string hiscore_directory = "hi";
    std::string state_directory = "sta";
    std::string artwork_directory = "artwork";
    std::string snapshot_directory = "snap";
    std::string cheat_file = "cheat.dat";
    std::string history_file = "history.dat";
    std::string vorninfo_file = "vorninfo.dat";
    std::string game_directory; // the directory part of the game named on the command line, or empty
};

// The settings the layer uses. After a change of rompath or samplepath, call the matching *_changed function
// so that the list is split again at the next search.
FileLayerSettings& file_layer_settings();
void rompath_option_changed();
void samplepath_option_changed();
// The path options ("Windows path and directory options"); each value set through the registry goes to the
// layer's settings.
rc_entry* path_option_table();
int rompath_option_changed(rc_entry* entry, const char* text, int priority);
int samplepath_option_changed(rc_entry* entry, const char* text, int priority);
// Forgets the split paths, the existence cache, the search state and the files found unreadable (a new run,
// or a test).
void file_layer_reset();

void decompose_rom_path();
void decompose_sample_path();
// The ROM path's entries as the next search takes them.
std::vector<std::string> rom_path_entries();

// What an existence test found.
struct PathStat {
    bool directory = false;
    bool regular = false;
    u64 size = 0;
};
// A cached existence test: 0 when the path exists (out filled), -1 when not. Results are kept for the run.
int osd_stat_cached(const char* path, PathStat* out);
// Reads a whole regular file and its CRC-32; data may be null when only length and CRC are wanted. -1 when
// the file cannot be read or its buffer cannot be had.
int load_file_crc(const char* path, FileBlock* data, u32& length, u32& crc);
// The same for a stream open at any position; the stream stays open.
int read_file_crc(std::FILE* file, FileBlock* data, u32& length, u32& crc);
// Length and CRC of a ROM file of a set, without keeping its data; crc on entry is the CRC to look for in
// archives when no member has the name. 0 found, -1 not.
int osd_rom_crc_lookup(const char* game, const char* name, u32& length, u32& crc);

// Path helpers; "/", "\" and ":" are separators. osd_dirname and osd_newname give an empty text for null,
// and also when the copy cannot be allocated, after saying so on standard error.
const char* osd_leafname(const char* path);
std::string osd_dirname(const char* path);
std::string osd_newname(const char* name);
