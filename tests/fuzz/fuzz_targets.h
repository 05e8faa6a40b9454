// The readers of outside data that the fuzz program drives, one entry a reader. Each entry takes the bytes
// of one file as the program would meet it and hands them to the reader through the file layer in memory;
// nothing is written to disk.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "base/types.h"

namespace fuzz {

struct Target {
    const char* name;
    void (*prepare)(); // once, before the first input; may be null
    void (*one_input)(const u8* data, size_t size);
};

// Archives, pictures, samples, option files, texts: readers that need no machine.
void zip_input(const u8* data, size_t size);
void png_input(const u8* data, size_t size);
void wav_input(const u8* data, size_t size);
void ini_input(const u8* data, size_t size);
void textdb_input(const u8* data, size_t size);
void language_input(const u8* data, size_t size);

// Files read by a running game, on the Neo-Geo board with the demonstration's BIOS.
void board_prepare();
void cart_input(const u8* data, size_t size);
void state_input(const u8* data, size_t size);
void vorndef_input(const u8* data, size_t size);
void vorncfg_input(const u8* data, size_t size);
void inp_input(const u8* data, size_t size);
void cheat_input(const u8* data, size_t size);
void hiscore_input(const u8* data, size_t size);

void cheat_active_input(const u8* data, size_t size);

// The host's own readers of what the user hands it, in a program of their own over the real host layer: the
// command line and ini values through the real option tables, and the fitting of a ROM set's member names
// and sizes from a folder or a ZIP directory.
void host_prepare();
void options_input(const u8* data, size_t size);
void romfit_input(const u8* data, size_t size);

// The targets of this program.
std::span<const Target> program_targets();

// The state file the demonstration's game saves at the given frame after its start.
std::vector<u8> board_saved_state(int frame);

// The target chosen for this program.
const Target* chosen_target();

// The target named by "-target=NAME" among the arguments, else by VORN_FUZZ_TARGET; null when neither names
// a known one.
const Target* select_target(int argc, char** argv);

} // namespace fuzz
