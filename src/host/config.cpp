// Configuration before a run: registry, command line, ini chain, configuration commands, the game to run.
#include "host/config.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/stdio_file.h"
#include "base/text.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/run_options.h"
#include "drivers/game_list.h"
#include "host/audio_stream.h"
#include "host/display.h"
#include "host/file_layer.h"
#include "host/frontend.h"
#include "host/input_options.h"
#include "host/log_option.h"
#include "host/option_registry.h"

namespace {

struct ConfigState {
    std::unique_ptr<rc_struct> registry;
    std::string game_name;
    bool game_named = false;
    const GameEntry* chosen = nullptr;
    int sound = 1;
    int createconfig = 0, showconfig = 0, showusage = 0, readconfig = 1;
    float beam = 1.0f, flicker = 0.0f;
    OptionText debug_resolution, playback, record;
};

ConfigState config;

int volume_option_changed(rc_entry* entry, const char*, int priority) {
    osd_volume_set(audio_settings().attenuation);
    entry->priority = priority;
    return 0;
}

int index_of(const GameEntry* game) {
    for (int i = 0; game_list[i]; ++i)
        if (game_list[i] == game) return i;
    return -1;
}

// The driver source's ini is named after the stem of the source file: "src/drivers/neogeo" gives
// "neogeo.ini".
std::string source_ini_name(const GameEntry& game) {
    const std::string stem = osd_newname(osd_leafname(game.source));
    return stem.empty() ? std::string() : stem + ".ini";
}

// Two paths name one file when they lead to the same file on the same device, through links or not; a path
// that leads to no file names none.
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

} // namespace

rc_entry core_option_table[] = {
    {"Frontend Related", nullptr, RC_LINK, frontend_option_table},
    {"Windows path and directory options", nullptr, RC_LINK, path_option_table()},
    {"Windows video options", nullptr, RC_LINK, video_option_table},
    {"Input device options", nullptr, RC_LINK, input_option_table},
    {"Vorn CORE video options", nullptr, RC_SECTION},
    {"bpp", nullptr, RC_INT, &run_options.color_depth, "0", 0, 0, bpp_option_changed,
     "specify the colordepth the core should render in bits per pixel (bpp), one of: auto(0), 8, 16, 32"},
    {"norotate", nullptr, RC_BOOL, &run_options.norotate, "0", 0, 0, nullptr, "do not apply rotation"},
    {"ror", nullptr, RC_BOOL, &run_options.ror, "0", 0, 0, nullptr, "rotate screen clockwise"},
    {"rol", nullptr, RC_BOOL, &run_options.rol, "0", 0, 0, nullptr, "rotate screen anti-clockwise"},
    {"flipx", nullptr, RC_BOOL, &run_options.flipx, "0", 0, 0, nullptr, "flip screen left-right"},
    {"flipy", nullptr, RC_BOOL, &run_options.flipy, "0", 0, 0, nullptr, "flip screen upside-down"},
    {"debug_resolution", "dr", RC_STRING, &config.debug_resolution, "auto", 0, 0,
     debug_resolution_option_changed, "set resolution for debugger window"},
    {"gamma", nullptr, RC_FLOAT, &video_options().gamma, "1.0", 0.5f, 2.0f, nullptr, "gamma correction"},
    {"Vorn CORE vector game options", nullptr, RC_SECTION},
    {"antialias", "aa", RC_BOOL, &run_options.antialias, "1", 0, 0, nullptr, "draw antialiased vectors"},
    {"translucency", "tl", RC_BOOL, &run_options.translucency, "1", 0, 0, nullptr,
     "draw translucent vectors"},
    {"beam", nullptr, RC_FLOAT, &config.beam, "1.0", 1.0f, 16.0f, beam_option_changed,
     "set beam width in vector games"},
    {"flicker", nullptr, RC_FLOAT, &config.flicker, "0.0", 0.0f, 100.0f, flicker_option_changed,
     "set flickering in vector games"},
    {"Vorn CORE sound options", nullptr, RC_SECTION},
    {"samplerate", "sr", RC_INT, &run_options.samplerate, "44100", 5000, 50000, nullptr, "set samplerate"},
    {"samples", nullptr, RC_BOOL, &run_options.use_samples, "1", 0, 0, nullptr, "use samples"},
    {"resamplefilter", nullptr, RC_BOOL, &run_options.use_filter, "1", 0, 0, nullptr,
     "resample if samplerate does not match"},
    {"sound", nullptr, RC_BOOL, &config.sound, "1", 0, 0, nullptr, "enable/disable sound and sound CPUs"},
    {"volume", "vol", RC_INT, &audio_settings().attenuation, "0", -32, 0, volume_option_changed,
     "volume (range [-32,0])"},
    {"Vorn CORE misc options", nullptr, RC_SECTION},
    {"artwork", "art", RC_BOOL, &run_options.use_artwork, "1", 0, 0, nullptr, "use additional game artwork"},
    {"cheat", "c", RC_BOOL, &run_options.cheat, "0", 0, 0, nullptr, "enable/disable cheat subsystem"},
    {"debug", "d", RC_BOOL, &run_options.debug, "0", 0, 0, nullptr,
     "enable/disable debugger (only if available)"},
    {"playback", "pb", RC_STRING, &config.playback, nullptr, 0, 0, nullptr, "playback an input file"},
    {"record", "rec", RC_STRING, &config.record, nullptr, 0, 0, nullptr, "record an input file"},
    {"log", nullptr, RC_BOOL, log_flag(), "0", 0, 0, log_option_changed, "generate error.log"},
    {"Configuration options", nullptr, RC_SECTION},
    {"createconfig", "cc", RC_SET, &config.createconfig, nullptr, 1, 0, nullptr,
     "create the default configuration file"},
    {"showconfig", "sc", RC_SET, &config.showconfig, nullptr, 1, 0, nullptr,
     "display running parameters in rc style"},
    {"showusage", "su", RC_SET, &config.showusage, nullptr, 1, 0, nullptr, "show this help"},
    {"readconfig", "rc", RC_BOOL, &config.readconfig, "1", 0, 0, nullptr,
     "enable/disable loading of configfiles"},
    {"verbose", "v", RC_BOOL, &host_verbose(), "0", 0, 0, nullptr,
     "display additional diagnostic information"},
    {nullptr, nullptr, RC_END},
};

void config_reset() {
    // Every option takes its next value from any source again.
    auto clear = [](auto&& self, rc_entry* table) -> void {
        for (rc_entry* e = table; e->type != RC_END; ++e) {
            if (e->type == RC_LINK)
                self(self, std::get<rc_entry*>(e->destination));
            else
                e->priority = 0;
        }
    };
    clear(clear, core_option_table);
    if (config.registry) rc_unregister_table(config.registry.get(), core_option_table);
    config.registry.reset();
    config.game_name.clear();
    config.game_named = false;
    config.chosen = nullptr;
    config.createconfig = config.showconfig = config.showusage = 0;
}

int bpp_option_changed(rc_entry* entry, const char* text, int priority) {
    const int depth = run_options.color_depth;
    if (depth != 0 && depth != 8 && depth != 15 && depth != 16 && depth != 32) {
        run_options.color_depth = 0;
        std::fprintf(stderr, "error: invalid value for bpp: %s\n", text);
        return -1;
    }
    entry->priority = priority;
    return 0;
}

int debug_resolution_option_changed(rc_entry* entry, const char* text, int priority) {
    if (std::strcmp(text, "auto") == 0) {
        run_options.debug_width = run_options.debug_height = 0;
    } else if (std::sscanf(text, "%dx%d", &run_options.debug_width, &run_options.debug_height) != 2 ||
               run_options.debug_width < 0 || run_options.debug_height < 0) {
        run_options.debug_width = run_options.debug_height = 0;
        std::fprintf(stderr, "error: invalid value for debugres: %s\n", text);
        return -1;
    }
    entry->priority = priority;
    return 0;
}

int beam_option_changed(rc_entry* entry, const char*, int priority) {
    int beam = static_cast<int>(config.beam * 65536.0);
    if (beam <= 0xFFFF) beam = 0x10000;
    if (beam > 0x100000) beam = 0x100000;
    run_options.beam = beam;
    entry->priority = priority;
    return 0;
}

// The flicker is kept as the percentage given; the vector display scales it once.
int flicker_option_changed(rc_entry* entry, const char*, int priority) {
    run_options.vector_flicker = config.flicker < 0 ? 0 : config.flicker > 100 ? 100 : config.flicker;
    entry->priority = priority;
    return 0;
}

int read_ini_chain(const char* file_name, const GameEntry* game) {
    if (!config.readconfig) return 0;
    std::string name;
    if (game) {
        if (game->parent && game->parent->short_name && game->parent->short_name[0])
            if (int failed = read_ini_chain(nullptr, game->parent)) return failed;
        name = std::string(game->short_name ? game->short_name : "") + ".ini";
    } else {
        name = file_name ? file_name : "";
    }
    if (host_verbose()) std::fprintf(stderr, "trying to parse %s\n", name.c_str());
    FilePtr f(std::fopen(name.c_str(), "r"));
    if (!f) return 0;
    const int result =
        rc_read_ini_stream(config.registry.get(), f.get(), name.c_str(), RC_PRIORITY_INI, true);
    f.reset();
    if (result != 0) {
        if (host_verbose()) std::fprintf(stderr, "problem parsing %s\n", name.c_str());
        return 1;
    }
    return 0;
}

int gamename_argument(const char* word) {
    if (config.game_named) {
        std::fprintf(stderr, "error: duplicate gamename: %s\n", word);
        return -1;
    }
    std::string directory = osd_dirname(word);
    if (!directory.empty()) {
        file_layer_settings().game_directory = directory;
        rompath_option_changed();
    }
    if (!word[0]) {
        std::fprintf(stderr, "error: no gamename given in %s\n", word);
        return -1;
    }
    config.game_name = word;
    config.game_named = true;
    return 0;
}

int name_mismatch_score(const char* typed, const char* candidate) {
    int score = 0;
    bool previous_matched = true;
    const char* t = typed;
    for (const char* c = candidate; *t; ++c) {
        if (!*c) {
            score += static_cast<int>(std::strlen(t));
            break;
        }
        const bool match = *t == *c || std::tolower(static_cast<unsigned char>(*t)) ==
                                           std::tolower(static_cast<unsigned char>(*c));
        if (match) {
            ++t;
        } else if (previous_matched) {
            ++score;
        }
        previous_matched = match;
    }
    return score;
}

void list_close_game_names(const char* name) {
    struct Slot {
        int score = 9999;
        const GameEntry* game = nullptr;
    };
    Slot slots[10]; // worst first
    for (int i = 0; game_list[i]; ++i) {
        const GameEntry* g = game_list[i];
        int score = std::min(name_mismatch_score(name, g->full_name ? g->full_name : ""),
                             name_mismatch_score(name, g->short_name ? g->short_name : ""));
        if (score >= slots[0].score) continue;
        int at = 0;
        while (at + 1 < 10 && slots[at + 1].score > score) {
            slots[at] = slots[at + 1];
            ++at;
        }
        slots[at] = {score, g};
    }
    for (int i = 9; i >= 0; --i)
        if (slots[i].game)
            std::fprintf(stderr, "%-10s%s\n", slots[i].game->short_name,
                         slots[i].game->full_name ? slots[i].game->full_name : "");
}

namespace {

// Configuration ends early after a command or an error: no game, and the status the program's entry exits
// with.
int configure(int argc, char** argv, int* status) {
    auto finish = [status](int end) {
        *status = end;
        return -1;
    };
    config_reset();
    run_options = RunOptions{};
    run_options.reserved = 1;
    config.sound = 1;
    config.registry = rc_struct_alloc();
    if (!config.registry) {
        std::fprintf(stderr, "error on rc creation\n");
        return finish(1);
    }
    rc_struct* registry = config.registry.get();
    if (rc_register_option(registry, core_option_table) != 0) {
        std::fprintf(stderr, "error on registering opts\n");
        return finish(1);
    }
    if (rc_parse_commadline(registry, argc, argv, RC_PRIORITY_COMMAND_LINE, gamename_argument) != 0) {
        std::fprintf(stderr, "error while parsing cmdline\n");
        return finish(1);
    }
    const std::string base = osd_newname(osd_leafname(argc > 0 && argv[0] ? argv[0] : ""));
    if (base.empty()) {
        std::fprintf(stderr, "who am I? cannot determine the name I was called with\n");
        return finish(1);
    }
    const std::string program_ini = base + ".ini";
    if (read_ini_chain(program_ini.c_str(), nullptr) != 0) return finish(1);
    if (config.createconfig) {
        if (rc_write_ini_file(registry, program_ini.c_str(), false) == 0) return finish(0);
        std::fprintf(stderr, "error: could not write %s\n", program_ini.c_str());
        return finish(1);
    }
    if (config.showconfig) {
        const std::string title = " " + base + " running parameters";
        rc_dump_to_stream(registry, stdout, title.c_str());
        return finish(0);
    }
    if (config.showusage) {
        std::printf("Usage: %s [game] [options]\nOptions:\n", base.c_str());
        rc_usage(registry, stdout);
        return finish(0);
    }
    if (config.playback) {
        run_options.playback = osd_fopen(config.playback->c_str(), nullptr, OSDF_INPUT_LOG, 0);
        if (!run_options.playback) {
            std::fprintf(stderr, "failed to open %s for playback\n", config.playback->c_str());
            return finish(1);
        }
        char header[INPUT_RECORDING_HEADER_SIZE + 1] = {};
        int got = osd_file_read(run_options.playback, header, INPUT_RECORDING_HEADER_SIZE);
        if (got > 0 && std::isalnum(static_cast<unsigned char>(header[0]))) {
            for (int i = 0; game_list[i]; ++i) {
                if (game_list[i]->short_name && std::strcmp(game_list[i]->short_name, header) == 0) {
                    config.chosen = game_list[i];
                    config.game_name = header;
                    std::printf("Playing back previously recorded game %s (%s) [press return]\n",
                                config.chosen->short_name, config.chosen->full_name);
                    std::getchar();
                    break;
                }
            }
        } else {
            osd_file_seek(run_options.playback, 0, SEEK_SET);
        }
    }
    const int command = frontend_commands(config.game_name.empty() ? nullptr : config.game_name.c_str());
    if (command != 1234) return finish(command);

    config.game_name = osd_newname(osd_leafname(config.game_name.c_str()));
    if (!config.chosen) {
        for (int i = 0; game_list[i]; ++i)
            if (game_list[i]->short_name && equal_nocase(game_list[i]->short_name, config.game_name)) {
                config.chosen = game_list[i];
                break;
            }
    }
    if (!config.chosen) {
        std::fprintf(stderr,
                     "\n\"%s\" approximately matches the following\nsupported games (best match first):\n\n",
                     config.game_name.c_str());
        list_close_game_names(config.game_name.c_str());
        return finish(1);
    }
    const GameEntry& game = *config.chosen;
    if (game.spec && (game.spec->video_flags & 1) && read_ini_chain("vector.ini", nullptr) != 0)
        return finish(1);
    const std::string source_ini = source_ini_name(game);
    if (!source_ini.empty() && read_ini_chain(source_ini.c_str(), nullptr) != 0) return finish(1);
    if (read_ini_chain(nullptr, &game) != 0) return finish(1);
    if (config.record) {
        run_options.record = osd_fopen(config.record->c_str(), nullptr, OSDF_INPUT_LOG, 1);
        if (!run_options.record) {
            std::fprintf(stderr, "failed to open %s for recording\n", config.record->c_str());
            return finish(1);
        }
        // A recording written over the one being played back would leave only the frames that ran. The new
        // recording goes to a temporary file until the end, so dropping it leaves the played file as it was.
        if (run_options.playback && same_file(run_options.playback->path, run_options.record->path)) {
            std::fprintf(stderr, "error: %s is the file being played back; record into another file\n",
                         run_options.record->path.c_str());
            osd_file_discard(run_options.record);
            run_options.record = nullptr;
            return finish(1);
        }
        char header[INPUT_RECORDING_HEADER_SIZE] = {};
        std::strncpy(header, game.short_name, sizeof header - 1);
        osd_file_write(run_options.record, header, sizeof header);
    }
    if (run_options.debug_width == 0) run_options.debug_width = 640;
    if (run_options.debug_height == 0) run_options.debug_height = 480;
    if (!config.sound) run_options.samplerate = 0;
    return index_of(config.chosen);
}

} // namespace

int frontend_configure(int argc, char** argv, int* status) {
    *status = 0;
    return configure(argc, argv, status);
}
