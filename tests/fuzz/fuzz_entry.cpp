// The fuzz program's entry points: the target is chosen once from the command line, then every input goes
// to it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_targets.h"

namespace fuzz {

const Target* select_target(int argc, char** argv) {
    const char* name = std::getenv("VORN_FUZZ_TARGET");
    // A later -target= replaces an earlier one and the environment's name; skipping the prefix's 8
    // characters leaves "zip" from "-target=zip".
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "-target=", 8) == 0) name = argv[i] + 8;
    if (name)
        for (const Target& t : program_targets())
            if (std::strcmp(t.name, name) == 0) return &t;
    // Reached for an unknown name as well as for none at all.
    std::fprintf(stderr, "choose a reader with -target=NAME or VORN_FUZZ_TARGET; the readers are:");
    for (const Target& t : program_targets()) std::fprintf(stderr, " %s", t.name);
    std::fprintf(stderr, "\n");
    return nullptr;
}

namespace {
// Null until LLVMFuzzerInitialize has stored the selection.
const Target* chosen = nullptr;
}

const Target* chosen_target() { return chosen; }

} // namespace fuzz

using fuzz::chosen;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    chosen = fuzz::select_target(*argc, *argv);
    // Ending here lets LLVMFuzzerTestOneInput call through the pointer without a null check.
    if (!chosen) std::exit(2);
    // Targets such as zip have no preparation, hence the test.
    if (chosen->prepare) chosen->prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    chosen->one_input(data, size);
    return 0;
}
