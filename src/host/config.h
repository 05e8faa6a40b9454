// Configuration before a run: the option registry from the master table, the command line, the ini files
// of the program and of the chosen game, the configuration commands and the game to run.
#pragma once

struct rc_entry;
struct rc_struct;
struct GameEntry;

extern rc_entry core_option_table[];

// A recording starts with the recorded game's short name, padded with zero bytes to this length.
inline constexpr int INPUT_RECORDING_HEADER_SIZE = 32;

// The game's index in the game list, or -1 after a configuration command, a front-end command or an error,
// with the exit status in status.
int frontend_configure(int argc, char** argv, int* status);
// Reads one ini file, or with a game the files of its clone chain from the root down; 0, or 1 on a failed
// parse.
int read_ini_chain(const char* file_name, const GameEntry* game);
int gamename_argument(const char* word);
// Lower is closer: each run of typed characters that the candidate lacks counts once.
int name_mismatch_score(const char* typed, const char* candidate);
void list_close_game_names(const char* name);

int bpp_option_changed(rc_entry* entry, const char* text, int priority);
int debug_resolution_option_changed(rc_entry* entry, const char* text, int priority);
int beam_option_changed(rc_entry* entry, const char* text, int priority);
int flicker_option_changed(rc_entry* entry, const char* text, int priority);

// Back to the state before configuration: no registry, no game.
void config_reset();
