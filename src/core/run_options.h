// The per-run option record that the front end fills from the command line and the ini files and that the
// top-level run copies into the machine.
#pragma once

#include "base/types.h"

struct FakeFileHandle;

struct RunOptions {
    FakeFileHandle* record = nullptr;   // the input recording being written, owned by the front end
    FakeFileHandle* playback = nullptr; // the input recording being read
    FakeFileHandle* language = nullptr; // the language file for the UI texts
    int debug = 0;
    int cheat = 0;
    int skip_key_wait = 0;
    int samplerate = 0; // 0 when sound is off
    int use_samples = 0;
    int reserved = 0;
    int use_filter = 0;
    int color_depth = 0;  // the bpp option: 0, 8, 15, 16 or 32
    int vector_width = 0; // 0 when not given
    int vector_height = 0;
    int debug_width = 0;
    int debug_height = 0;
    int norotate = 0;
    int ror = 0;
    int rol = 0;
    int flipx = 0;
    int flipy = 0;
    int beam = 0; // 16.16 fixed point
    float vector_flicker = 0;
    int translucency = 0;
    int antialias = 0;
    int use_artwork = 0;
    s8 start_state_position = 0;
    // Set by the run when the game's emulation loop begins with no quit pending: from then on the recording
    // holds the game's inputs and replaces the earlier one of its name.
    int game_played = 0;
};

inline RunOptions run_options;
