// Fuzz targets for the readers that need no machine: ZIP archives, PNG pictures, WAV samples, ini files,
// the history and information databases and the language files.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/osd.h"
#include "core/rom/zip.h"
#include "core/samples.h"
#include "core/services.h"
#include "drivers/game_list.h"
#include "fake_host/fake_host.h"
#include "fuzz/fuzz_targets.h"
#include "host/option_registry.h"
#include "ui/text_database.h"
#include "ui/ui_text.h"
#include "video/png.h"

namespace fuzz {

namespace {

// The fuzz input as a file of the fake host's file layer, opened for reading.
FakeFileHandle* open_input(int type, const char* game, const char* name, const u8* data, size_t size) {
    fake_host::reset();
    fake_host::put_file(type, game ? game : "", name ? name : "", std::vector<u8>(data, data + size));
    return osd_fopen(game, name, type, 0);
}

// The ZIP reader opens archives by path through stdio; an anonymous memory file gives it one without
// touching the disk.
const std::string& memory_file_path() {
    static const std::string path = [] {
        const int fd = memfd_create("fuzz-archive", 0);
        if (fd < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}

void fill_memory_file(const u8* data, size_t size) {
    std::FILE* f = std::fopen(memory_file_path().c_str(), "wb"); // truncates
    if (!f || (size && std::fwrite(data, 1, size, f) != size)) std::abort();
    std::fclose(f);
}

} // namespace

void zip_input(const u8* data, size_t size) {
    fill_memory_file(data, size);
    const char* path = memory_file_path().c_str();
    zip_cache_clear();
    // What the ROM loader asks of a set: the directory walk with every member read, a look-up by name or
    // CRC, and the length and CRC of a member.
    if (ZipArchive* z = zip_cache_open(path)) {
        HeapArray<u8> member;
        while (const ZipEntry* e = zip_next_entry(*z)) {
            const ZipEntry entry = *e;
            zip_read_member(*z, entry, member);
        }
    }
    HeapArray<u8> member;
    load_zipped_file(path, "a.rom", member);
    u32 length = 0, crc = 0x12345678;
    zip_member_info(path, "b.rom", length, crc);
    zip_cache_clear();
}

void png_input(const u8* data, size_t size) {
    // As the artwork reads a picture: the image whole, then widened and its palette pruned; and its
    // screen text.
    FakeFileHandle* file = open_input(OSDF_ARTWORK, nullptr, "fuzz.png", data, size);
    PngInfo info;
    if (png_load_image(file, &info) && info.bit_depth <= 8 && !info.interlace && info.color_type == 3)
        if (png_widen_to_bytes(&info)) png_prune_palette(&info);
    osd_file_seek(file, 0, SEEK_SET);
    PngInfo text;
    png_read_screen_text(file, &text);
    osd_file_close(file);
}

void wav_input(const u8* data, size_t size) {
    FakeFileHandle* file = open_input(OSDF_SAMPLE, "fuzz", "fuzz.wav", data, size);
    std::unique_ptr<SampleData> sample = sample_read_wav(file);
    // The mixer plays the data as the record describes it.
    if (sample && sample->data.size() < sample->length) std::abort();
    osd_file_close(file);
}

namespace {

// One option of every kind an ini file can set.
struct IniOptions {
    int flag = 0, number = 0, power = 1, set = 0;
    float level = 0;
    OptionText text;
};
IniOptions ini_values;
rc_entry ini_table[] = {
    {"flag", "f", RC_BOOL, &ini_values.flag, "0", 0, 0, nullptr, "a switch"},
    {"number", nullptr, RC_INT, &ini_values.number, "0", -100, 100, nullptr, "a bounded number"},
    {"power", nullptr, RC_INT, &ini_values.power, "1", 0, 0, rc_check_power_of_two, "a power of two"},
    {"level", nullptr, RC_FLOAT, &ini_values.level, "1.0", 0.5f, 2.0f, nullptr, "a bounded level"},
    {"text", "t", RC_STRING, &ini_values.text, nullptr, 0, 0, nullptr, "a string"},
    {"setting", nullptr, RC_SET, &ini_values.set, nullptr, 3, 0, nullptr, "sets a value"},
    {"section", nullptr, RC_SECTION},
    {"call", nullptr, RC_CALL, {}, nullptr, 0, 0, nullptr, "takes an argument"},
    {nullptr, nullptr, RC_END},
};

} // namespace

void ini_input(const u8* data, size_t size) {
    std::unique_ptr<rc_struct> registry = rc_struct_alloc();
    rc_register_option(registry.get(), ini_table);
    rc_apply_defaults(ini_table);
    std::FILE* in = fmemopen(const_cast<u8*>(data), size ? size : 1, "r");
    if (size == 0) std::fgetc(in); // an empty stream
    rc_read_ini_stream(registry.get(), in, "fuzz.ini", RC_PRIORITY_INI, true);
    std::fclose(in);
    // Values read come back out when the options are shown or written.
    if (std::FILE* out = std::fopen("/dev/null", "w")) {
        rc_dump_to_stream(registry.get(), out, "fuzz");
        std::fclose(out);
    }
    rc_free_values(ini_table);
    rc_struct_free(std::move(registry));
}

void textdb_input(const u8* data, size_t size) {
    // The same bytes as both databases, asked for the texts of the first games and of a clone.
    fake_host::reset();
    fake_host::put_file(OSDF_INFO_DB, "", "history.dat", std::vector<u8>(data, data + size));
    fake_host::put_file(OSDF_INFO_DB, "", "vorninfo.dat", std::vector<u8>(data, data + size));
    text_database_free();
    static char buffer[8192];
    for (int i = 0; i < 4 && game_list[i]; ++i) collect_game_texts(game_list[i], buffer, sizeof buffer);
    for (const GameEntry* const* g = game_list; *g; ++g)
        if ((*g)->parent) {
            collect_game_texts(*g, buffer, 16);
            break;
        }
    text_database_free();
}

void language_input(const u8* data, size_t size) {
    FakeFileHandle* file = open_input(OSDF_LANGUAGE, nullptr, "fuzz.lng", data, size);
    uisting_init(file);
    osd_file_close(file);
    for (int n = -1; n <= UI_TEXT_COUNT; ++n) ui_text_get(n);
    ui_text_free();
}

} // namespace fuzz
