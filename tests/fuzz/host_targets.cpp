// Fuzz targets over the real host layer for what the user hands the program: the command line and ini files
// through the real option tables and their callbacks, and the member names and sizes of a ROM set, in a
// folder or in a ZIP archive's directory, fitted to a game's ROM list.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/rom/rom.h"
#include "core/run_options.h"
#include "drivers/game_list.h"
#include "fuzz/fuzz_targets.h"
#include "host/config.h"
#include "host/file_layer.h"
#include "host/option_registry.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// Where the targets may write: the log an option opens, the sets they are given.
const fs::path& scratch() {
    static const fs::path dir = [] {
        char pattern[] = "/tmp/vorn_fuzz_host_XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        return fs::path(pattern);
    }();
    return dir;
}

std::string text_of(const u8* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

void host_prepare() {
    fs::current_path(scratch());
    std::atexit([] {
        std::error_code ec;
        fs::current_path("/", ec);
        fs::remove_all(scratch(), ec);
    });
    // The fitting reports what it makes of a set on the console.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
}

// The input is a command line, one word a line, then after a zero byte an ini file; both are read into the
// program's whole option registry at their priorities, as configuration reads them, and the settings are
// then written out as the ini dump and the usage text show them.
void options_input(const u8* data, size_t size) {
    const std::string input = text_of(data, size);
    const size_t split = input.find('\0');
    std::vector<std::string> words = lines_of(input.substr(0, split));
    words.insert(words.begin(), "vorn");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    config_reset();
    run_options = RunOptions{};
    std::unique_ptr<rc_struct> registry = rc_struct_alloc();
    if (rc_register_option(registry.get(), core_option_table) != 0) std::abort();
    rc_parse_commadline(registry.get(), static_cast<int>(words.size()), argv.data(), RC_PRIORITY_COMMAND_LINE,
                        gamename_argument);
    if (split != std::string::npos) {
        std::string ini = input.substr(split + 1);
        std::FILE* in = fmemopen(ini.data(), ini.size() ? ini.size() : 1, "r");
        if (ini.empty()) std::fgetc(in);
        rc_read_ini_stream(registry.get(), in, "fuzz.ini", RC_PRIORITY_INI, true);
        std::fclose(in);
    }
    if (std::FILE* out = std::fopen("/dev/null", "w")) {
        rc_dump_to_stream(registry.get(), out, "fuzz");
        rc_usage(registry.get(), out);
        std::fclose(out);
    }
    rc_unregister_table(registry.get(), core_option_table);
    rc_free_values(core_option_table);
    rc_struct_free(std::move(registry));
    config_reset();
    file_layer_settings() = FileLayerSettings{};
    file_layer_reset();
}

namespace {

int game_count() {
    int n = 0;
    while (game_list[n]) ++n;
    return n;
}

// A member name that stays inside the set's folder.
bool safe_name(const std::string& name) {
    return !name.empty() && name.size() <= 64 && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

// Files of the sizes given, holding nothing: the fitting reads only names and lengths.
void make_folder(const fs::path& set, const std::string& listing) {
    fs::create_directories(set);
    int files = 0;
    for (const std::string& line : lines_of(listing)) {
        const size_t blank = line.rfind(' ');
        if (blank == std::string::npos || ++files > 64) continue;
        const std::string name = line.substr(0, blank);
        if (!safe_name(name)) continue;
        const off_t length =
            static_cast<off_t>(std::strtoull(line.c_str() + blank + 1, nullptr, 0) % (1u << 26));
        const int fd = ::open((set / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) continue;
        if (::ftruncate(fd, length) != 0) std::perror("ftruncate");
        ::close(fd);
    }
}

} // namespace

// The first byte chooses the game, the second the form of its set: a ZIP archive made of the rest of the
// input, or a folder whose files the rest names, a name and a length a line.
void romfit_input(const u8* data, size_t size) {
    if (size < 2) return;
    const GameEntry& game = *game_list[data[0] % game_count()];
    const fs::path roms = scratch() / "roms";
    fs::remove_all(roms);
    fs::create_directories(roms);
    const std::string rest = text_of(data + 2, size - 2);
    if (data[1] & 1) {
        make_folder(roms / game.short_name, rest);
    } else {
        std::FILE* f = std::fopen((roms / (std::string(game.short_name) + ".zip")).c_str(), "wb");
        if (!f) std::abort();
        std::fwrite(rest.data(), 1, rest.size(), f);
        std::fclose(f);
    }
    file_layer_settings().rompath = roms.string();
    file_layer_reset();
    game_roms_fit(game);
    // Every fitted list is walked as the loader and the checks walk it.
    for (const RomModule* region = romlist_region_first(&game); region; region = romlist_region_next(region))
        for (const RomModule* file = romlist_file_first(region); file; file = romlist_file_next(file))
            rom_file_size(file);
    fs::remove_all(roms);
    file_layer_reset();
    game_roms_fit(game); // back to the list without a set
}

namespace {

constexpr Target host_program_targets[] = {
    {"options", host_prepare, options_input},
    {"romfit", host_prepare, romfit_input},
};

} // namespace

std::span<const Target> program_targets() { return host_program_targets; }

} // namespace fuzz
