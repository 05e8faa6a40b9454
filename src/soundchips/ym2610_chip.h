// The YM2610's chip record as its units share it: the FM operators and channels, the timer and status block,
// the six ADPCM-A channels and the Delta-T unit, with the operations each unit offers the others.
#pragma once

#include <memory>

#include "base/types.h"

// Attenuation: 1/1024 of the 96 dB range per unit; envelope counters hold it in 10.16 (0 loudest).
constexpr int ENV_SILENT = 0x3ffffff;
constexpr int ENV_QUIET = 831; // operators more attenuated than this are not heard
constexpr int TL_TAB_LEN = 13 * 512;

enum EnvelopeState : u8 { EG_OFF = 0, EG_REL = 1, EG_SUS = 2, EG_DEC = 3, EG_ATT = 4 };

// Where an operator's output goes: one of the generator's three intermediate accumulators, the channel's
// output, or all three intermediate ones at once (operator 1 of algorithm 5). Operator 2 is modulated by A,
// operator 3 by B, operator 4 by C.
enum FmAccumulator : u8 { ACC_A = 0, ACC_B = 1, ACC_C = 2, ACC_OUT = 3, ACC_ALL_THREE = 4 };

// The connections of operators 1, 2, 3 and 4 by algorithm.
constexpr FmAccumulator algorithm_connections[8][4] = {
    {ACC_A, ACC_B, ACC_C, ACC_OUT},     {ACC_B, ACC_B, ACC_C, ACC_OUT},
    {ACC_C, ACC_B, ACC_C, ACC_OUT},     {ACC_A, ACC_C, ACC_C, ACC_OUT},
    {ACC_A, ACC_OUT, ACC_C, ACC_OUT},   {ACC_ALL_THREE, ACC_OUT, ACC_OUT, ACC_OUT},
    {ACC_A, ACC_OUT, ACC_OUT, ACC_OUT}, {ACC_OUT, ACC_OUT, ACC_OUT, ACC_OUT},
};

// The pans of the ADPCM voices, as their registers give them: bit 1 the left side, bit 0 the right.
enum AdpcmPan : u8 { PAN_NONE = 0, PAN_RIGHT = 1, PAN_LEFT = 2, PAN_CENTER = 3 };

using FmTimerHandler = void (*)(int chip, int timer, int count, double step);
using FmIrqHandler = void (*)(int chip, int state);

struct FmSlot {
    u8 DT = 0;  // row of dt_table
    int TL = 0; // total level x 8
    u8 KSR = 0; // key-scale shift
    u8 ar = 0;  // attack index, 0 for AR 0
    int AR = 0; // rows of eg_rate
    int D1R = 0;
    int D2R = 0;
    int RR = 0;
    u8 SEG = 0;   // SSG-type envelope register, stored only
    u8 ksr = 0;   // kcode >> KSR
    int mul = 0;  // 2 x MUL, or 1 for MUL 0
    u32 Cnt = 0;  // phase, 10.16
    int Incr = 0; // phase step; -1 in operator 1 marks the channel for recalculation
    u8 state = EG_OFF;
    int volume = ENV_SILENT;
    int SL = 0;
    int evsa = 0, evsd = 0, evss = 0, evsr = 0;
    int TLL = 0; // total level in effect
    u32 key = 0;
    int AMmask = 0;
    int ams = 0;
};

struct FmChannel {
    FmSlot SLOT[4]; // register order: operators 1, 3, 2, 4
    u8 ALGO = 0;
    u8 FB = 0;
    int op1_out[2] = {};
    int pms = 0;
    int ams = 0;
    u32 fc = 0;
    u8 kcode = 0;
};

// The timer and status block.
struct OpnState {
    u8 index = 0;
    int clock = 0;
    int rate = 0;
    double freqbase = 0;
    double TimerBase = 0;
    double BusyExpire = 0;
    u8 address = 0;
    u8 irq = 0;
    u8 irq_mask = 3;
    u8 status = 0;
    u32 mode = 0;
    u8 prescaler = 0;
    u8 freq_latch = 0;
    int TA = 0;
    int TAC = 0;
    u8 TB = 0;
    int TBC = 0;
    FmTimerHandler timer_handler = nullptr;
    FmIrqHandler irq_handler = nullptr;
    double timer_left[2] = {}; // seconds to the next overflow of timers A and B, filled before a save
};

struct AdpcmAChannel {
    u8 flag = 0;
    u8 flag_mask = 0;
    u8 now_data = 0;
    u32 now_addr = 0; // nibble address
    u32 now_step = 0; // 16.16 within the nibble
    u32 step = 0;
    u32 start = 0;
    u32 end = 0;
    u8 IL = 0;
    int adpcm_acc = 0;
    int adpcm_step = 0;
    int adpcm_out = 0;
    s8 vol_mul = 0;
    u8 vol_shift = 0;
    u8 pan = PAN_CENTER;
};

constexpr int MIX_BLOCK = 256; // samples the generator makes at a time

// The generator's left and right sums of the block it is making, to which the ADPCM voices add theirs.
struct MixSums {
    int left[MIX_BLOCK];
    int right[MIX_BLOCK];
};

struct DeltaTUnit {
    const u8* memory = nullptr;
    u32 memory_size = 0;
    double freqbase = 0;
    MixSums* output = nullptr; // the generator's sums, which the chip reset hands the unit
    int output_range = 0;
    u8 reg[16] = {};
    u8 portstate = 0;
    int portshift = 8;
    u8 now_data = 0;
    u32 now_addr = 0;
    u32 now_step = 0;
    u32 step = 0;
    u32 start = 0;
    u32 end = 0;
    u32 delta = 0;
    int volume = 0;
    u8 pan = PAN_CENTER;
    int acc = 0;
    int adpcmd = 127;
    int adpcml = 0;
    int volume_w_step = 0;
    int next_leveling = 0;
    int resample_step = 0;
    u8 flag_mask = 0x80;
};

struct Ym2610Chip {
    u8 regs[512] = {};
    u8 type = 0;
    OpnState OPN;
    int dt_table[8][32] = {};
    int eg_rate[128] = {};
    int timer_handler_mode = 1;
    u32 ch3_fc[3] = {};
    u8 ch3_fh = 0;
    u8 ch3_kc[3] = {};
    int pan[6][2] = {};
    u32 fn_table[2048] = {};
    u32 lfo_cnt = 0;
    u32 lfo_inc = 0;
    u32 lfo_freq[8] = {};
    FmChannel CH[6];
    int address1 = 0;
    int ssg_chip = 0; // the PSG record that is this chip's SSG
    // ADPCM-A
    const u8* adpcma_memory = nullptr;
    u32 adpcma_size = 0;
    u8 TL = 0; // 63 minus the total level register: 0 loudest
    AdpcmAChannel adpcm[6];
    int adpcmreg[0x30] = {};
    u8 arrived_end = 0; // bit i: ADPCM-A channel i reached its end; bit 7: the Delta-T unit did
    DeltaTUnit deltaT;
};

constexpr u8 TYPE_LFOPAN = 0x04;
constexpr u8 TYPE_6CH = 0x08;
constexpr u8 TYPE_YM2610 = 0x2d;

// ---- Shared tables (fm_tables.cpp) ----
struct FmTables {
    int tl_tab[TL_TAB_LEN];
    unsigned sin_tab[1024];
    int lfo_wave[512];
};
// Built on first use; the same for every chip.
const FmTables& fm_tables();
void fm_build_level_tables();
void fm_build_timing_tables(Ym2610Chip& chip);
// Sustain level in 10.16 by register value, key bits by F-number bits 7-10, and the modulation depths.
int fm_sustain_level(int value);
u8 fm_key_bits(int fnum);
int fm_pm_depth(int pms);
int fm_am_depth(int ams);

// ---- FM core (fm_core.cpp) ----
int fm_chip_init(int count, int clock, int rate, const u8* const* adpcma_bases, const u32* adpcma_lengths,
                 const u8* const* deltat_bases, const u32* deltat_lengths, int ssg_base,
                 FmTimerHandler timer_handler, FmIrqHandler irq_handler);
void fm_chip_shutdown();
int fm_chip_count();
Ym2610Chip* fm_chip(int index);
void ym2610_reset_chip(int chip);
void fm_write_mode_register(Ym2610Chip& chip, int address, int value);
void fm_write_channel_register(Ym2610Chip& chip, int address, int value);
void fm_csm_key_on(Ym2610Chip& chip);
void fm_timer_status_set(Ym2610Chip& chip, int flag);
void fm_timer_status_reset(Ym2610Chip& chip, int flag);
void fm_set_timers(Ym2610Chip& chip, int value);
void ym2610_register_state();
void ym2610_after_state_load();
void ym2610_before_state_save();
void ym2610_rearm_timers_after_load();

// ---- Generator (fm_generate.cpp) ----
void ym2610_generate(int chip, s16* const* buffers, int count);
void ym2610b_generate(int chip, s16* const* buffers, int count);
void fm_forget_cached_chip();
// The sums that the generator mixes each block in.
MixSums* fm_generator_sums();

// ---- ADPCM-A (adpcma.cpp) ----
void adpcma_write_register(Ym2610Chip& chip, int reg, int value);
void adpcma_reset(Ym2610Chip& chip);
void adpcma_calc_volume(AdpcmAChannel& ch, int total_level);
// Adds count samples of the playing voices to the sides of their pans.
void adpcma_generate(Ym2610Chip& chip, int* left, int* right, int count);
void adpcma_register_state(Ym2610Chip& chip, int instance);
// Rebuilds the voices' rate, total level, levels and pans from the register image.
void adpcma_after_state_load(Ym2610Chip& chip);

// ---- Delta-T (deltat.cpp) ----
void deltat_write_register(DeltaTUnit& unit, int reg, int value);
void deltat_reset(DeltaTUnit& unit, int pan);
// Adds count samples (at most a block) of the voice, at a 512th of its level, to the sides of its pan in its
// output sums; its end raises its bit in the status byte.
void deltat_generate(DeltaTUnit& unit, u8& status, int count);
void deltat_register_state(const char* module, int instance, DeltaTUnit& unit);
void deltat_after_state_load(DeltaTUnit& unit, const u8* regs);
