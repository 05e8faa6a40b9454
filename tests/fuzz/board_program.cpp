// The targets of the fuzz program over the fake host: the readers that need no machine and the files a
// running game reads.
#include "fuzz/fuzz_targets.h"

namespace fuzz {

namespace {

constexpr Target board_program_targets[] = {
    {"zip", nullptr, zip_input},
    {"png", nullptr, png_input},
    {"wav", nullptr, wav_input},
    {"ini", nullptr, ini_input},
    {"textdb", nullptr, textdb_input},
    {"language", nullptr, language_input},
    {"cart", board_prepare, cart_input},
    {"state", board_prepare, state_input},
    {"vorndef", board_prepare, vorndef_input},
    {"vorncfg", board_prepare, vorncfg_input},
    {"inp", board_prepare, inp_input},
    {"cheat", board_prepare, cheat_input},
    {"cheat_active", board_prepare, cheat_active_input},
    {"hiscore", board_prepare, hiscore_input},
};

} // namespace

std::span<const Target> program_targets() { return board_program_targets; }

} // namespace fuzz
