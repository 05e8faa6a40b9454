// The Delta-T voice: 4-bit delta-modulated samples at the rate of its delta-N register, with level, pan,
// repeat, and a linear ramp between the midpoints of successive decoded values.
#include <cstdio>

#include "base/log.h"
#include "core/state.h"
#include "soundchips/ym2610_chip.h"

namespace {

// Indexed by nibble: bit 3 is the sign and the low three bits pick an odd number of eighths of the
// step. At a step of 127, nibble 3 adds 7 * 127 / 8 = 111 and nibble 11 takes away 111.
constexpr int value_factor[16] = {1, 3, 5, 7, 9, 11, 13, 15, -1, -3, -5, -7, -9, -11, -13, -15};
// In 64ths and blind to the sign bit, so the halves match: small nibbles shrink the step by 57/64,
// large ones grow it, up to 127 * 153 / 64 = 303 from the minimum.
constexpr int step_factor[16] = {57, 57, 57, 57, 77, 102, 128, 153, 57, 57, 57, 57, 77, 102, 128, 153};
constexpr int ADPCMD_MIN = 127;
constexpr int ADPCMD_MAX = 24576;
// Addresses count nibbles, two to a byte, so 25 bits span 16 MB.
constexpr u32 ADDRESS_MASK = 0x1ffffff;

enum DeltaTRegister : int {
    CONTROL_1 = 0,
    CONTROL_2 = 1,
    START_LOW = 2,
    START_HIGH = 3,
    END_LOW = 4,
    END_HIGH = 5,
    DELTA_N_LOW = 9,
    DELTA_N_HIGH = 10,
    LEVEL = 11,
};

// The interpolated output runs on for as long as no new value comes; it wraps rather than overflows.
int wrapping_add(int a, int b) { return static_cast<int>(static_cast<u32>(a) + static_cast<u32>(b)); }

// The level times the part of a nibble that one output sample covers; it must be refreshed
// whenever volume or step changes. The product is taken in 64 bits because it can outgrow an int.
void update_volume_step(DeltaTUnit& u) {
    u.volume_w_step = static_cast<int>(static_cast<s64>(u.volume) * u.step / 65536);
}

// One checked read: outside the sample memory there is nothing to play.
bool read_byte(const DeltaTUnit& u, u32 byte, u8& out) {
    if (!u.memory || byte >= u.memory_size) return false;
    out = u.memory[byte];
    return true;
}

// Keeps only the start bit and the repeat bit (0x10) as the running state. The checks below come
// after that assignment because they clear it again when the voice cannot play.
void start(DeltaTUnit& u, int value) {
    u.portstate = static_cast<u8>(value & 0x90);
    update_volume_step(u);
    u.now_addr = u.start << 1;
    u.now_step = 0;
    u.acc = 0;
    u.adpcml = 0;
    u.next_leveling = 0;
    u.resample_step = 0;
    u.adpcmd = ADPCMD_MIN;
    if (u.step == 0) u.portstate = 0;
    if (!u.memory) {
        LOG("YM Delta-T ADPCM rom not mapped\n");
        u.portstate = 0;
        return;
    }
    if (u.end >= u.memory_size) {
        LOG("YM Delta-T ADPCM end out of range: $%08x\n", u.end);
        u.end = u.memory_size - 1;
    }
    if (u.start >= u.memory_size) {
        LOG("YM Delta-T ADPCM start out of range: $%08x\n", u.start);
        u.portstate = 0;
    }
}

// Decodes one nibble into acc and the midpoint; returns the midpoint before it.
int decode_nibble(DeltaTUnit& u, bool& outside) {
    int nibble;
    // An even address fetches a byte and takes its high nibble; the odd one after it reuses
    // now_data, which therefore has to last between calls.
    if (u.now_addr & 1) {
        nibble = u.now_data & 0x0f;
    } else {
        if (!read_byte(u, u.now_addr >> 1, u.now_data)) u.now_data = 0;
        nibble = u.now_data >> 4;
    }
    // The flag is only ever raised here, so one nibble outside the memory silences the whole
    // output sample it belongs to.
    if (!u.memory || (u.now_addr >> 1) >= u.memory_size) outside = true;
    u.now_addr = (u.now_addr + 1) & ADDRESS_MASK;
    const int prev = u.acc;
    int acc = u.acc + value_factor[nibble] * u.adpcmd / 8;
    u.acc = acc < -32768 ? -32768 : acc > 32767 ? 32767 : acc;
    // The step adapts after it was used, so this nibble's size affects the next one.
    int d = u.adpcmd * step_factor[nibble] / 64;
    u.adpcmd = d < ADPCMD_MIN ? ADPCMD_MIN : d > ADPCMD_MAX ? ADPCMD_MAX : d;
    const int m0 = u.next_leveling;
    u.next_leveling = prev + (u.acc - prev) / 2;
    return m0;
}

} // namespace

void deltat_write_register(DeltaTUnit& u, int reg, int value) {
    if (reg < 0 || reg > 15) return;
    // Stored before the switch, since the 16-bit values below are joined from both halves in reg.
    u.reg[reg] = static_cast<u8>(value);
    switch (reg) {
    case CONTROL_1:
        // Bit 7 wins over bit 0; a write with neither leaves a playing voice alone.
        if (value & 0x80)
            start(u, value);
        else if (value & 0x01)
            u.portstate = 0;
        break;
    case CONTROL_2: u.pan = static_cast<u8>((value >> 6) & 3); break;
    case START_LOW:
    case START_HIGH:
        u.start = static_cast<u32>((u.reg[START_HIGH] << 8) | u.reg[START_LOW]) << u.portshift;
        break;
    case END_LOW:
    case END_HIGH:
        // The end covers its whole unit: with a portshift of 8, register value 0x0012 gives
        // 0x12ff.
        u.end = (static_cast<u32>((u.reg[END_HIGH] << 8) | u.reg[END_LOW]) << u.portshift) +
                (1u << u.portshift) - 1;
        break;
    case DELTA_N_LOW:
    case DELTA_N_HIGH:
        u.delta = static_cast<u32>((u.reg[DELTA_N_HIGH] << 8) | u.reg[DELTA_N_LOW]);
        u.step = static_cast<u32>(u.delta * u.freqbase);
        // With no rate the ramp would otherwise run on for ever.
        if (u.step == 0) u.resample_step = 0;
        update_volume_step(u);
        break;
    case LEVEL: {
        const int old = u.volume;
        u.volume = value * (u.output_range / 256) / 32768;
        // Rescales the ramp in progress so a new level is heard at once; from a level of 0 there
        // is no ratio to apply.
        if (old != 0) {
            u.adpcml = static_cast<int>(static_cast<double>(u.adpcml) / old * u.volume);
            u.resample_step = static_cast<int>(static_cast<double>(u.resample_step) / old * u.volume);
        }
        update_volume_step(u);
        break;
    }
    default: break;
    }
}

// Leaves the register copies, memory, output and rate settings as they are; the level is 0 until
// it is written again.
void deltat_reset(DeltaTUnit& u, int pan) {
    u.now_addr = 0;
    u.now_step = 0;
    u.step = 0;
    u.start = 0;
    u.end = 0;
    u.volume = 0;
    u.acc = 0;
    u.adpcml = 0;
    u.volume_w_step = 0;
    u.next_leveling = 0;
    u.resample_step = 0;
    u.portstate = 0;
    u.adpcmd = ADPCMD_MIN;
    u.pan = static_cast<u8>(pan & 3);
}

void deltat_generate(DeltaTUnit& unit, u8& status, int count) {
    if (!unit.portstate || !unit.output) return;
    int* left = unit.output->left;
    int* right = unit.output->right;
    DeltaTUnit u = unit; // a local copy, which the stores into the sides cannot touch
    const bool to_left = u.pan & PAN_LEFT;
    const bool to_right = u.pan & PAN_RIGHT;
    for (int n = 0; n < count && u.portstate; ++n) {
        u.now_step += u.step;
        if (u.now_step > 0xffff) {
            // now_step is 16.16: a step of 0x18000 decodes one nibble, then two, in turn.
            int nibbles = static_cast<int>(u.now_step >> 16);
            u.now_step &= 0xffff;
            int m0 = u.next_leveling;
            bool outside = false;
            for (; nibbles > 0 && u.portstate; --nibbles) {
                // Tested before decoding, so the voice ends or repeats on arriving at the end
                // byte's first nibble. A repeat goes straight on to decode from the start and
                // raises no status.
                if (u.now_addr == ((u.end << 1) & ADDRESS_MASK)) {
                    if (u.portstate & 0x10) {
                        u.now_addr = (u.start << 1) & ADDRESS_MASK;
                        u.acc = 0;
                        u.adpcmd = ADPCMD_MIN;
                        u.next_leveling = 0;
                    } else {
                        status |= u.flag_mask;
                        u.portstate = 0;
                        u.adpcml = 0;
                        break;
                    }
                }
                m0 = decode_nibble(u, outside);
            }
            if (!u.portstate) break;
            if (outside) {
                u.acc = 0;
                u.next_leveling = 0;
                u.resample_step = 0;
                u.adpcml = 0;
                // The address has still moved on, so a voice outside the memory stays silent until
                // it meets its end.
                continue;
            }
            u.resample_step = (u.next_leveling - m0) * u.volume_w_step;
            // Starts the ramp at the point already passed: with step 0x6000, the third sample
            // leaves 0x2000 over, a third of a step, so a third of resample_step is added.
            u.adpcml =
                m0 * u.volume + static_cast<int>(static_cast<double>(u.now_step) / u.step * u.resample_step);
        }
        u.adpcml = wrapping_add(u.adpcml, u.resample_step);
        // The generator takes the voice at a 512th of its level.
        const int out = u.adpcml >> 9;
        if (to_left) left[n] += out;
        if (to_right) right[n] += out;
    }
    unit = u;
}

// Only the moving decoder state is saved; addresses, rate and level are rebuilt from the registers
// after a load.
void deltat_register_state(const char* module, int instance, DeltaTUnit& u) {
    state_register(module, instance, "DeltaT.portstate", &u.portstate, 1);
    state_register(module, instance, "DeltaT.address", &u.now_addr, 1);
    state_register(module, instance, "DeltaT.step", &u.now_step, 1);
    state_register(module, instance, "DeltaT.acc", &u.acc, 1);
    state_register(module, instance, "DeltaT.adpcmd", &u.adpcmd, 1);
    state_register(module, instance, "DeltaT.adpcml", &u.adpcml, 1);
    state_register(module, instance, "DeltaT.next_leveling", &u.next_leveling, 1);
    state_register(module, instance, "DeltaT.resample_step", &u.resample_step, 1);
}

void deltat_after_state_load(DeltaTUnit& u, const u8* regs) {
    // With the old level at 0, the LEVEL write below does not rescale the loaded output.
    u.volume = 0;
    // Register 0 is left out and merely copied, because writing it could restart or stop the
    // loaded voice.
    for (int r = 1; r < 16; ++r) deltat_write_register(u, r, regs[r]);
    u.reg[0] = regs[0];
    // The END writes undo the limit that a start applies, so it is applied again.
    if (u.memory && u.end >= u.memory_size) u.end = u.memory_size - 1;
    // now_data is not in the saved state; a voice loaded at an odd address needs it for its low
    // nibble.
    if (!read_byte(u, u.now_addr >> 1, u.now_data)) u.now_data = 0;
}
