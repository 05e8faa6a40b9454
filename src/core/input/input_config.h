// The input configuration files: "default" keeps the user's changes to the default input table for every
// game; the game's own file keeps its port settings, coin counters, tickets and mixer levels. Both are
// big-endian; four formats are read and the newest is written.
#pragma once

#include "base/types.h"
#include "core/input/input_port.h"

// 1 when the game's file could be opened, whether or not its contents were used.
int game_input_config_load();
void game_input_config_save();
void default_input_file_load();
void default_input_file_save();

// Old code conversion of formats 5-7; -1 when the code cannot be placed.
s64 old_key_code_convert(u32 old);
s64 old_joy_code_convert(u32 old);
