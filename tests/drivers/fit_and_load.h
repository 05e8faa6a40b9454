// Fits a game's cartridge entries to the set on the ROM path and loads them, as a run does: 1 when either
// step refuses. What the steps print goes to `console`.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/machine.h"
#include "core/rom/rom.h"
#include "drivers/game_list.h"
#include "drivers/neogeo.h"

inline int fit_and_load(const char* name, std::string& console) {
    const GameEntry* game = neo_game_record(name);
    Machine->game_entry = game;
    Machine->machine_spec = game->spec;
    testing::internal::CaptureStdout();
    int result = game_roms_fit(*game);
    if (result == 0) result = load_rom_regions(game->roms);
    console = testing::internal::GetCapturedStdout();
    return result;
}
