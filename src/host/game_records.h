// What the console commands read of the game records: their texts, which may be missing, and their ROM files
// in list order.
#pragma once

#include "core/machine.h"
#include "core/rom/rom.h"

// The record at the end of every clone chain has no name; a null parent counts as one too.
inline bool is_placeholder_record(const GameEntry* game) {
    return !game || !game->short_name || !*game->short_name;
}

inline const char* text_or_empty(const char* text) { return text ? text : ""; }

// Every ROM file of the game's list, region by region.
template <typename Visit>
void for_each_rom(const GameEntry& game, Visit visit) {
    for (const RomModule* region = romlist_region_first(&game); region; region = romlist_region_next(region))
        for (const RomModule* file = romlist_file_first(region); file; file = romlist_file_next(file))
            visit(*file);
}
