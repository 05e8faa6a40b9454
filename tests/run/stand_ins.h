// Weak stand-ins for the subsystems above the machine core that the run calls and that are not in the tree
// yet (the user interface, cheats, high scores, artwork), so that the run and the scheduler can be tested.
// Each records its call in a trace; switches make a step fail or the user quit. A real implementation linked
// into the tests replaces its stand-in.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace stand_ins {

struct Switches {
    bool fail_texts = false;
    bool fail_font = false;
    bool quit_legal = false;
    bool quit_warning = false;
    int quit_at_frame = -1; // ui_frame asks to quit on this frame (1 = the first)
};

Switches& switches();
std::vector<std::string>& trace();
// Fresh switches and an empty trace.
void reset();

inline int count(const std::string& call) {
    const std::vector<std::string>& t = trace();
    return static_cast<int>(std::count(t.begin(), t.end(), call));
}
// The position of the first call in the trace, or -1.
inline int first(const std::string& call) {
    const std::vector<std::string>& t = trace();
    auto it = std::find(t.begin(), t.end(), call);
    return it == t.end() ? -1 : static_cast<int>(it - t.begin());
}

} // namespace stand_ins
