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

// Port entries and sequences of the files. Readers fill type word, mask, default and sequence (not the
// name) and give 0, or -1 when the file ended early or a sequence holds more than 16 codes.
int config_read_port(FakeFileHandle* file, InputPort& entry); // the format written
int config_read_port_v5(FakeFileHandle* file, InputPort& entry);
int config_read_port_v6(FakeFileHandle* file, InputPort& entry);
int config_read_port_v7(FakeFileHandle* file, InputPort& entry);
void config_write_port(FakeFileHandle* file, const InputPort& entry);
int config_read_sequence(FakeFileHandle* file, CodeSequence& seq);
int config_read_sequence_version(FakeFileHandle* file, CodeSequence& seq, int format); // formats 5-8
// One part (keys or joystick) of an old-format sequence: count old codes, stored from position on.
int config_read_old_codes(FakeFileHandle* file, CodeSequence& seq, int& position, int count,
                          s64 (*convert)(u32 old));
