// Fuzz targets for the files a running game reads: the cartridge itself, save states, the input
// configuration files, input recordings, cheat files and high scores. Each input is one whole run of the
// demonstration's game on the Neo-Geo board through the fake host, ended by the user interface's cancel key
// after a few frames; the fake host keeps every file in memory.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/cpu_interface.h"
#include "core/input/input_code.h"
#include "core/input/input_config.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/run_options.h"
#include "drivers/game_list.h"
#include "drivers/neogeo.h"
#include "fake_host/fake_host.h"
#include "fuzz/fuzz_targets.h"
#include "run/run.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

constexpr const char* GAME = "diggerma";
constexpr const char* BIOS_SET = "neogeo";
constexpr const char* BIOS_FILES[] = {"neo-geo.rom", "ng-sm1.rom", "ng-lo.rom", "ng-sfix.rom"};
constexpr u32 BIOS_LENGTHS[] = {128 * 1024, 128 * 1024, 64 * 1024, 128 * 1024};
constexpr const char* CART_ROLES[] = {"p1", "s1", "m1", "v1", "c1", "c2"};
// Sprite and sample files are cut to this: the run draws and plays whatever they hold, and smaller ones
// decode sooner.
constexpr size_t GRAPHICS_KEPT = 64 * 1024;
// The information page ends a frame after its key, and the interface shows four empty frames more.
constexpr int GAME_START_AFTER_INFO = 6;

struct RomFile {
    const char* set;
    std::string name;
    std::vector<u8> data;
};

struct BoardFiles {
    std::vector<RomFile> roms;
    const GameEntry* game = nullptr;
};
BoardFiles board;

std::vector<u8> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes for a file the demonstration did not leave: the run goes on with whatever the CPUs find.
std::vector<u8> stand_in(size_t size, u8 seed) {
    std::vector<u8> data(size);
    for (size_t i = 0; i < size; ++i) data[i] = u8(i * 7 + (i >> 9) + seed);
    return data;
}

const fs::path& rom_folder() {
    static const fs::path folder = [] {
        if (const char* dir = std::getenv("VORN_FUZZ_ROMS")) return fs::path(dir);
        return fs::path(VORN_BINARY_DIR) / "demo" / "roms";
    }();
    return folder;
}

std::vector<u8> demo_file(const char* set, const std::string& name, size_t fallback_size, u8 seed) {
    const fs::path path = rom_folder() / set / name;
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return read_file(path);
    return stand_in(fallback_size, seed);
}

const std::vector<u8>& cart_file(const char* role) {
    const std::string name = std::string(GAME) + "_" + role + ".rom";
    for (const RomFile& f : board.roms)
        if (f.name == name) return f.data;
    std::abort();
}

struct PlannedFile {
    int type;
    std::string game, name;
    std::vector<u8> data;
};

struct Key {
    int frame;
    u32 code;
    bool down;
};

// One run: the set, the extra files, the options and the keys, then the run from start to teardown.
struct RunPlan {
    std::vector<u8> program; // replaces the cartridge's program file when not empty
    bool use_program = false;
    std::vector<PlannedFile> files;
    bool game_config = true; // an existing game file keeps the legal screen away
    std::vector<Key> keys;
    int frames = 6;
    int cheat = 0;
    std::vector<u8> playback;
    bool use_playback = false;
    bool record = false;
};

void press(std::vector<Key>& keys, int frame, u32 code, int frames_held = 1) {
    keys.push_back({frame, fake_host::key_host_code(code), true});
    keys.push_back({frame + frames_held, fake_host::key_host_code(code), false});
}

void put_set(const RunPlan& plan) {
    for (const RomFile& f : board.roms) {
        const bool program = plan.use_program && f.name == std::string(GAME) + "_p1.rom";
        fake_host::put_file(OSDF_ROM, f.set, f.name, program ? plan.program : f.data);
    }
}

void run(RunPlan& plan) {
    fake_host::reset();
    put_set(plan);
    for (const PlannedFile& f : plan.files) fake_host::put_file(f.type, f.game, f.name, f.data);
    if (plan.game_config && !fake_host::find_file(OSDF_CONFIG, GAME, ""))
        fake_host::put_file(OSDF_CONFIG, GAME, "", {});
    // Without the game's file the legal screen wants O then K; the game's information page then waits for a
    // key, and the game starts a few frames after it. The plan's keys and its end count from there.
    int info_frame = 1;
    if (!plan.game_config) {
        std::vector<Key> legal;
        press(legal, 1, KEYCODE_O);
        press(legal, 3, KEYCODE_K);
        for (const Key& k : legal) fake_host::script_key(k.frame, k.code, k.down);
        info_frame = 6;
    }
    std::vector<Key> keys;
    press(keys, info_frame, KEYCODE_SPACE);
    const int start = info_frame + GAME_START_AFTER_INFO;
    for (Key k : plan.keys) keys.push_back({k.frame + start, k.code, k.down});
    // A menu the game's keys opened takes a press of its own to close.
    for (int i = 0; i < 3; ++i) press(keys, plan.frames + start + 2 * i, KEYCODE_ESC);
    for (const Key& k : keys) fake_host::script_key(k.frame, k.code, k.down);

    run_options = RunOptions{};
    run_options.skip_key_wait = 1;
    run_options.samplerate = 11025;
    run_options.cheat = plan.cheat;
    if (plan.use_playback) {
        fake_host::put_file(OSDF_INPUT_LOG, "fuzz", "", plan.playback);
        run_options.playback = osd_fopen("fuzz", nullptr, OSDF_INPUT_LOG, 0);
        // As the front end reads a recording: a header naming the game, else the words from the start.
        char header[33] = {};
        const int got = osd_file_read(run_options.playback, header, 32);
        if (!(got > 0 && std::isalnum(static_cast<unsigned char>(header[0]))))
            osd_file_seek(run_options.playback, 0, SEEK_SET);
    }
    if (plan.record) run_options.record = osd_fopen("recorded", nullptr, OSDF_INPUT_LOG, 1);

    if (game_roms_fit(*board.game) == 0) run_game(*board.game);

    osd_file_close(run_options.playback);
    osd_file_close(run_options.record);
    run_options = RunOptions{};
}

// With VORN_FUZZ_SEEDS naming a folder, one run saves a state, records its input and leaves its
// configuration files; they are written there as seeds for the board's targets, and the program ends.
void write_seeds(const char* folder) {
    RunPlan plan;
    plan.game_config = false;
    plan.record = true;
    plan.frames = 40;
    // A coin and a start, then the state is saved to position 1.
    press(plan.keys, 2, KEYCODE_5, 2);
    press(plan.keys, 8, KEYCODE_1, 2);
    plan.keys.push_back({24, fake_host::key_host_code(KEYCODE_LSHIFT), true});
    press(plan.keys, 24, KEYCODE_F7);
    press(plan.keys, 27, KEYCODE_1);
    plan.keys.push_back({29, fake_host::key_host_code(KEYCODE_LSHIFT), false});
    run(plan);
    const fs::path out = folder;
    fs::create_directories(out);
    auto keep = [&](const char* name, const std::vector<u8>* data) {
        if (!data) {
            std::fprintf(stderr, "the seed run left no %s\n", name);
            return;
        }
        std::ofstream(out / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data->data()), std::streamsize(data->size()));
    };
    keep("state", fake_host::find_file(OSDF_STATE, GAME, "1"));
    keep("vorncfg", fake_host::find_file(OSDF_CONFIG, GAME, ""));
    keep("vorndef", fake_host::find_file(OSDF_CONFIG, "default", ""));
    keep("inp", fake_host::find_file(OSDF_INPUT_LOG, "recorded", ""));
    std::vector<u8> head = cart_file("p1");
    head.resize(std::min<size_t>(head.size(), 4096));
    keep("cart", &head);
    std::exit(0);
}

std::vector<u8> bytes(const u8* data, size_t size) { return {data, data + size}; }

} // namespace

std::vector<u8> board_saved_state(int frame) {
    RunPlan plan;
    press(plan.keys, 2, KEYCODE_5, 2);
    press(plan.keys, 8, KEYCODE_1, 2);
    plan.keys.push_back({frame, fake_host::key_host_code(KEYCODE_LSHIFT), true});
    press(plan.keys, frame, KEYCODE_F7);
    press(plan.keys, frame + 3, KEYCODE_1);
    plan.keys.push_back({frame + 5, fake_host::key_host_code(KEYCODE_LSHIFT), false});
    plan.frames = frame + 8;
    run(plan);
    const std::vector<u8>* state = fake_host::find_file(OSDF_STATE, GAME, "1");
    return state ? *state : std::vector<u8>{};
}

void board_prepare() {
    // Naming the cores links them into the table.
    if (&cpu_core_row(CPU_M68000) != &m68000_core_entry || &cpu_core_row(CPU_Z80) != &z80_core_entry)
        std::abort();
    board.game = neo_game_record(GAME);
    if (!board.game) std::abort();
    for (size_t i = 0; i < std::size(BIOS_FILES); ++i)
        board.roms.push_back(
            {BIOS_SET, BIOS_FILES[i], demo_file(BIOS_SET, BIOS_FILES[i], BIOS_LENGTHS[i], u8(i))});
    for (const char* role : CART_ROLES) {
        const std::string name = std::string(GAME) + "_" + role + ".rom";
        std::vector<u8> data = demo_file(GAME, name, role[0] == 'p' ? 1024 * 1024 : 128 * 1024, u8(role[1]));
        if (role[0] == 'c' || role[0] == 'v') data.resize(std::min(data.size(), GRAPHICS_KEPT));
        board.roms.push_back({GAME, name, std::move(data)});
    }
    if (const char* folder = std::getenv("VORN_FUZZ_SEEDS")) write_seeds(folder);
}

// The input is the cartridge's program, read by the BIOS and run for a few frames.
void cart_input(const u8* data, size_t size) {
    RunPlan plan;
    plan.use_program = true;
    plan.program = bytes(data, size);
    plan.frames = 8;
    run(plan);
}

// The input is the state file at position 1, loaded through the user interface's keys; the run goes on
// from it for a few frames.
void state_input(const u8* data, size_t size) {
    RunPlan plan;
    plan.files.push_back({OSDF_STATE, GAME, "1", bytes(data, size)});
    press(plan.keys, 2, KEYCODE_F7);
    press(plan.keys, 4, KEYCODE_1);
    plan.frames = 10;
    run(plan);
}

namespace {

// A default file may give the interface's cancel control another sequence, or none, and leave the run no key
// that ends it. Such a file is read as the run reads it, and the run is left out.
bool cancel_kept(const std::vector<u8>& file) {
    fake_host::reset();
    fake_host::put_file(OSDF_CONFIG, "default", "", file);
    default_input_file_load();
    bool kept = false;
    for (const DefaultInputRecord* r = builtin_input_table(); r->type != IPT_END; ++r)
        if (r->type == IPT_UI_CANCEL) kept = ui_type_sequence(IPT_UI_CANCEL) == r->seq;
    default_input_table_reset();
    return kept;
}

} // namespace

// The configuration files are read at the start and written back at the end of the run.
void vorndef_input(const u8* data, size_t size) {
    if (!cancel_kept(bytes(data, size))) return;
    RunPlan plan;
    plan.files.push_back({OSDF_CONFIG, "default", "", bytes(data, size)});
    plan.frames = 3;
    run(plan);
}

void vorncfg_input(const u8* data, size_t size) {
    RunPlan plan;
    plan.files.push_back({OSDF_CONFIG, GAME, "", bytes(data, size)});
    plan.frames = 3;
    run(plan);
}

// The input words replace the player's for every frame.
void inp_input(const u8* data, size_t size) {
    RunPlan plan;
    plan.use_playback = true;
    plan.playback = bytes(data, size);
    plan.frames = 8;
    run(plan);
}

// The cheats are read at the start and applied every frame.
void cheat_input(const u8* data, size_t size) {
    RunPlan plan;
    plan.cheat = 1;
    plan.files.push_back({OSDF_CHEAT, "", "cheat.dat", bytes(data, size)});
    plan.frames = 6;
    run(plan);
}

// The cheats are read, then switched on through the setup menu as a player does, so that their addresses,
// types and values reach the memory writes: the menu opens, its cheat page is the fourth row from the end
// (above the memory card, reset and return rows), and on the page of cheats the first rows are switched
// one after the other. The first row is then chosen, which opens the value page of a cheat with a choice.
void cheat_active_input(const u8* data, size_t size) {
    RunPlan plan;
    plan.cheat = 1;
    plan.files.push_back({OSDF_CHEAT, "", "cheat.dat", bytes(data, size)});
    int frame = 2;
    const auto step = [&](u32 code) {
        press(plan.keys, frame, code);
        frame += 2;
    };
    step(KEYCODE_TAB);
    for (int i = 0; i < 4; ++i) step(KEYCODE_UP);
    step(KEYCODE_ENTER); // the cheat menu
    step(KEYCODE_ENTER); // its first row: the cheats to switch
    for (int row = 0; row < 6; ++row) {
        step(KEYCODE_RIGHT);
        step(KEYCODE_DOWN);
    }
    for (int row = 0; row < 6; ++row) step(KEYCODE_UP);
    step(KEYCODE_ENTER);
    frame += 8; // the cheats that are on act every frame, the menu open or not
    // As many cancels as pages can be open, the value page included; one more than needed ends the run,
    // as do the run's own.
    for (int page = 0; page < 4; ++page) step(KEYCODE_ESC);
    plan.frames = frame;
    run(plan);
}

// The input is the high-score list, then after a zero byte the game's saved scores.
void hiscore_input(const u8* data, size_t size) {
    const u8* split = static_cast<const u8*>(std::memchr(data, 0, size));
    const size_t list_size = split ? size_t(split - data) : size;
    RunPlan plan;
    plan.files.push_back({OSDF_HISCORE_LIST, "", "hiscore.dat", bytes(data, list_size)});
    if (split) plan.files.push_back({OSDF_HISCORE, GAME, "", bytes(split + 1, size - list_size - 1)});
    plan.frames = 8;
    run(plan);
}

} // namespace fuzz
