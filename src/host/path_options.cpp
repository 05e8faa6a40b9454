// The path and directory options: the registry keeps each value, and every assignment passes it on to the
// file layer's settings; a new ROM or sample path is split again at the next search.
#include <variant>

#include "host/file_layer.h"

namespace {

// The registry's copies of the path options, and the settings field each one feeds.
struct PathOption {
    // The registry's copy of the option's text; entries in path_options point at it, and
    // path_option_changed recognises its option by this address.
    OptionText value;
    std::string FileLayerSettings::*field;
};

// The position in this array is the index given to path_option_entry, so both lists must keep the
// same order. For example, index 2 pairs the cfg_directory entry with the cfg_directory field;
// moving a row here alone would send values to the wrong setting.
PathOption path_values[] = {
    {{}, &FileLayerSettings::rompath},           {{}, &FileLayerSettings::samplepath},
    {{}, &FileLayerSettings::cfg_directory},     {{}, &FileLayerSettings::nvram_directory},
    {{}, &FileLayerSettings::memcard_directory}, {{}, &FileLayerSettings::input_directory},
    {{}, &FileLayerSettings::hiscore_directory}, {{}, &FileLayerSettings::state_directory},
    {{}, &FileLayerSettings::artwork_directory}, {{}, &FileLayerSettings::snapshot_directory},
    {{}, &FileLayerSettings::cheat_file},        {{}, &FileLayerSettings::history_file},
    {{}, &FileLayerSettings::vorninfo_file},
};

// Takes the new value from the registry's copy and ignores the text argument, so the copy must be
// stored before this runs. The entry's destination has to hold an OptionText pointer, since
// std::get throws for another alternative.
int path_option_changed(rc_entry* entry, const char*, int priority) {
    for (PathOption& option : path_values) {
        if (std::get<OptionText*>(entry->destination) != &option.value) continue;
        // An option without a value becomes an empty string in the settings.
        file_layer_settings().*option.field = option.value.value_or("");
        break;
    }
    entry->priority = priority;
    return 0;
}

rc_entry path_option_entry(const char* name, const char* short_name, int index, const char* default_value,
                           const char* help, rc_callback callback = path_option_changed) {
    // The address stays valid for the whole run because path_values is static and never resized.
    return {name, short_name, RC_STRING, &path_values[index].value, default_value, 0, 0, callback, help, 0};
}

// The section heading has no destination, and the empty last entry has type RC_END, which ends the
// table. The first two options replace the default callback; the rc_callback parameter type
// selects their three-argument overloads.
rc_entry path_options[] = {
    {"Windows path and directory options", nullptr, RC_SECTION},
    path_option_entry("rompath", "rp", 0, "roms", "path to romsets", rompath_option_changed),
    path_option_entry("samplepath", "sp", 1, "samples", "path to samplesets", samplepath_option_changed),
    path_option_entry("cfg_directory", nullptr, 2, "cfg", "directory to save configurations"),
    path_option_entry("nvram_directory", nullptr, 3, "nvram", "directory to save nvram contents"),
    path_option_entry("memcard_directory", nullptr, 4, "memcard", "directory to save memory card contents"),
    path_option_entry("input_directory", nullptr, 5, "inp", "directory to save input device logs"),
    path_option_entry("hiscore_directory", nullptr, 6, "hi", "directory to save hiscores"),
    path_option_entry("state_directory", nullptr, 7, "sta", "directory to save states"),
    path_option_entry("artwork_directory", nullptr, 8, "artwork", "directory for Artwork (Overlays etc.)"),
    path_option_entry("snapshot_directory", nullptr, 9, "snap", "directory for screenshots (.png format)"),
    path_option_entry("cheat_file", nullptr, 10, "cheat.dat", "cheat filename"),
    path_option_entry("history_file", nullptr, 11, "history.dat", nullptr),
    path_option_entry("vorninfo_file", nullptr, 12, "vorninfo.dat", nullptr),
    {},
};

} // namespace

rc_entry* path_option_table() { return path_options; }

// The inner call without arguments is another overload, not recursion. It comes second so that the
// settings already hold the new path when it runs.
int rompath_option_changed(rc_entry* entry, const char* text, int priority) {
    path_option_changed(entry, text, priority);
    rompath_option_changed();
    return 0;
}

int samplepath_option_changed(rc_entry* entry, const char* text, int priority) {
    path_option_changed(entry, text, priority);
    samplepath_option_changed();
    return 0;
}
