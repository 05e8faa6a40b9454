// The fuzzing engine's mutations spread evenly over an input, and a state file is mostly memory images; for
// the state target most mutations go instead to the bytes that differ between two states saved a few frames
// apart: registers, counters, indexes and the memory the game uses, which is where the loader's repair must
// hold.
#include <cstring>
#include <random>
#include <vector>

#include "fuzz/fuzz_targets.h"

extern "C" size_t LLVMFuzzerMutate(u8* data, size_t size, size_t max_size);

namespace {

struct LiveBytes {
    bool built = false;
    size_t image_size = 0;
    std::vector<u32> offsets;
};
LiveBytes live;

void find_live_bytes() {
    live.built = true;
    const std::vector<u8> early = fuzz::board_saved_state(12), late = fuzz::board_saved_state(30);
    if (early.empty() || early.size() != late.size()) return;
    live.image_size = early.size();
    for (size_t i = 0; i < early.size(); ++i)
        if (early[i] != late[i] || i < 24) live.offsets.push_back(u32(i));
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(u8* data, size_t size, size_t max_size, unsigned seed) {
    const fuzz::Target* target = fuzz::chosen_target();
    if (!target || std::strcmp(target->name, "state") != 0) return LLVMFuzzerMutate(data, size, max_size);
    if (!live.built) find_live_bytes();
    std::minstd_rand random(seed);
    if (live.offsets.empty() || size != live.image_size || random() % 4 == 0)
        return LLVMFuzzerMutate(data, size, max_size);
    static constexpr u8 telling[] = {0x00, 0x01, 0x7f, 0x80, 0xfe, 0xff};
    const int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i) {
        u8& byte = data[live.offsets[random() % live.offsets.size()]];
        switch (random() % 3) {
        case 0: byte ^= u8(1u << (random() % 8)); break;
        case 1: byte = telling[random() % sizeof telling]; break;
        default: byte = u8(random()); break;
        }
    }
    return size;
}
