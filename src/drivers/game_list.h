// The games that can be run, as a null-ended array that the front end may reorder before a run.
#pragma once

struct GameEntry;

extern const GameEntry* game_list[];
