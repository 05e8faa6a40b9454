// The games that can be run, as a null-ended array that the front end may reorder before a run.
#pragma once

struct GameEntry;

extern const GameEntry* game_list[];

// Fits a game's ROM list to the set found on the ROM path, before anything reads the list (a run, a listing,
// a verification). 0, or 1 after reporting by name a file of the set that cannot be used.
int game_roms_fit(const GameEntry& game);
