// The games that can be run, as a null-ended array that the front end may reorder before a run.
#pragma once

#include <string>
#include <vector>

struct GameEntry;

extern const GameEntry* game_list[];

// Fits a game's ROM list to the set found on the ROM path, before anything reads the list (a run, a listing,
// a verification). 0, or 1 when a file of the set cannot be used; such files are reported by name on
// standard output unless `quiet`, and that report is the run's one start-up message.
int game_roms_fit(const GameEntry& game, bool quiet = false);
// The number of problems the last fit of the game's list met. The lines of those that no caller has taken
// since they were met are added to `untaken`: a file that several records read (a parent's, the BIOS set's)
// is one problem, so that a check of many records reports it once.
int game_roms_problems(const GameEntry& game, std::vector<std::string>& untaken);
