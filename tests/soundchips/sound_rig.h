// A board with one YM2610 wired as on the Neo-Geo, run frame by frame over the fake host and the timer
// stand-in, with what the mixer handed to the host split into its left and right sides.
#pragma once

#include <cmath>
#include <vector>

#include "core/machine.h"
#include "core/rom/rom.h"
#include "core/services.h"
#include "core/state.h"
#include "fake_host/fake_host.h"
#include "fake_host/fake_timer.h"
#include "soundchips/sound_interface.h"
#include "soundchips/ym2610.h"

namespace sound_rig {

constexpr int RATE = 44100;
constexpr double FRAME_RATE = 60.0;
constexpr u32 ADPCMA_REGION = 0x92;
constexpr u32 DELTAT_REGION = 0x93;

struct IrqEdge {
    double time;
    int state;
};
inline std::vector<IrqEdge> irq_edges;
// When set, a raised IRQ is answered at once by clearing timer A's flag, as a sound driver's handler would.
inline bool acknowledge_timer_a = false;
inline void record_irq(int state) {
    irq_edges.push_back({fake_timer::now(), state});
    if (state && acknowledge_timer_a) {
        ym2610_write_port(0, YM_ADDRESS_A, 0x27);
        ym2610_write_port(0, YM_DATA_A, 0x15);
    }
}

struct Rig {
    MachineSpec spec{};
    Ym2610Config config{};
    int frame = 0;

    explicit Rig(int rate = RATE) {
        fake_host::reset();
        fake_timer::reset();
        state_registry_clear();
        irq_edges.clear();
        acknowledge_timer_a = false;
        Machine->sample_rate = rate;
        spec.frame_rate = static_cast<float>(FRAME_RATE);
        spec.sound_flags = SOUND_STEREO;
        config.ssg.chip_count = 1;
        config.ssg.clock = 8000000;
        config.ssg.ssg_mix[0] = 0x080f;
        config.irq[0] = record_irq;
        config.deltat_region[0] = static_cast<int>(DELTAT_REGION);
        config.adpcma_region[0] = static_cast<int>(ADPCMA_REGION);
        config.fm_mix[0] = 0x02640164;
        spec.sound[0] = {SOUND_YM2610, &config};
        Machine->machine_spec = &spec;
    }
    ~Rig() {
        stop_sound_system();
        state_registry_clear();
        region_free(ADPCMA_REGION);
        region_free(DELTAT_REGION);
        Machine->machine_spec = nullptr;
        Machine->sample_rate = 0;
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    static void load_region(u32 number, const std::vector<u8>& data) {
        region_free(number);
        region_allocate(number, static_cast<u32>(data.size()), 0);
        std::copy(data.begin(), data.end(), region_base(number));
    }

    bool start() { return start_sound_system() == 0; }

    void write_a(int reg, int value) {
        ym2610_write_port(0, YM_ADDRESS_A, reg);
        ym2610_write_port(0, YM_DATA_A, value);
    }
    void write_b(int reg, int value) {
        ym2610_write_port(0, YM_ADDRESS_B, reg);
        ym2610_write_port(0, YM_DATA_B, value);
    }

    void run_frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            fake_timer::run_until(frame / FRAME_RATE);
            update_sound_frame();
        }
    }

    // One side of the captured stereo output, from the given sample on.
    static std::vector<double> side(int which, size_t from = 0) {
        const std::vector<s16>& all = fake_host::samples();
        std::vector<double> out;
        for (size_t i = 2 * from + which; i < all.size(); i += 2) out.push_back(all[i]);
        return out;
    }
    static std::vector<double> left(size_t from = 0) { return side(0, from); }
    static std::vector<double> right(size_t from = 0) { return side(1, from); }
    static size_t captured() { return fake_host::samples().size() / 2; }
};

// The frequency of a periodic signal from its rising crossings of its mean, interpolated between samples.
inline double measure_frequency(const std::vector<double>& x, double rate) {
    if (x.size() < 2) return 0;
    double mean = 0;
    for (double v : x) mean += v;
    mean /= static_cast<double>(x.size());
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < x.size(); ++i) {
        const double a = x[i - 1] - mean, b = x[i] - mean;
        if (a < 0 && b >= 0) {
            const double at = static_cast<double>(i - 1) + a / (a - b);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0;
}

inline double peak(const std::vector<double>& x) {
    double p = 0;
    for (double v : x) p = std::max(p, std::fabs(v));
    return p;
}

} // namespace sound_rig
