// One key from the terminal that started the program, for the prompt after a ROM warning.
#pragma once

enum class ConsoleKey { no_terminal, key, control_c };

// Waits for one key on the terminal behind the descriptor, read as typed (not a line, and Control-C as a key
// rather than a signal), then puts the terminal back as it was. A descriptor that is no terminal, or a
// terminal that cannot be put in that mode, waits for nothing.
ConsoleKey console_key_wait(int descriptor);
