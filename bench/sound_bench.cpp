// The YM2610 with every voice playing (four FM channels of four operators under the LFO, six ADPCM-A voices,
// the Delta-T voice repeating, three SSG tones with noise and envelope), mixed frame by frame as the host
// receives it. "realtime" is emulated seconds per second of run time.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/osd.h"
#include "soundchips/sound_rig.h"

namespace {

using sound_rig::Rig;

std::vector<u8> noise_bytes(size_t n, unsigned seed) {
    std::minstd_rand random(seed);
    std::vector<u8> out(n);
    for (u8& b : out) b = static_cast<u8>(random() >> 8);
    return out;
}

void key_all_fm(Rig& rig) {
    rig.write_a(0x22, 0x0b); // LFO on
    for (int bank = 0; bank < 2; ++bank) {
        auto write = [&](int reg, int value) { bank ? rig.write_b(reg, value) : rig.write_a(reg, value); };
        for (int ch = 1; ch < 3; ++ch) {
            for (int op = 0; op < 16; op += 4) {
                write(0x30 + op + ch, 0x01 + op / 4);
                write(0x40 + op + ch, op == 12 ? 0x00 : 0x20);
                write(0x50 + op + ch, 0x1c);
                write(0x60 + op + ch, 0x85);
                write(0x70 + op + ch, 0x02);
                write(0x80 + op + ch, 0x4f);
            }
            write(0xb0 + ch, 0x30 | (ch == 1 ? 0 : 4));
            write(0xb4 + ch, 0xc0 | 0x13);
            write(0xa4 + ch, (3 + ch) << 3 | 2);
            write(0xa0 + ch, 0x80 + 16 * ch);
            rig.write_a(0x28, 0xf0 | (bank << 2) | ch);
        }
    }
}

void start_adpcm(Rig& rig) {
    rig.write_b(0x01, 0x3f);
    for (int c = 0; c < 6; ++c) {
        rig.write_b(0x08 + c, 0xdc);
        rig.write_b(0x10 + c, 0x00);
        rig.write_b(0x18 + c, c * 0x0a); // 640 KiB each
        rig.write_b(0x20 + c, 0xff);
        rig.write_b(0x28 + c, c * 0x0a + 0x09);
    }
    rig.write_b(0x00, 0x3f);
    rig.write_a(0x11, 0xc0);
    rig.write_a(0x14, 0xff);
    rig.write_a(0x15, 0x0f);
    rig.write_a(0x19, 0x00);
    rig.write_a(0x1a, 0x50);
    rig.write_a(0x1b, 0xc0);
    rig.write_a(0x10, 0x90); // repeat
}

void start_ssg(Rig& rig) {
    const int regs[14] = {0x1c, 0x01, 0x50, 0x02, 0x90, 0x00, 0x07, 0x30, 0x0c, 0x0a, 0x10, 0x00, 0x10, 0x0e};
    for (int r = 0; r < 14; ++r) rig.write_a(r, regs[r]);
}

void sound(benchmark::State& state) {
    Rig::load_region(sound_rig::ADPCMA_REGION, noise_bytes(0x400000, 1));
    Rig::load_region(sound_rig::DELTAT_REGION, noise_bytes(0x100000, 2));
    Rig rig;
    if (!rig.start()) {
        state.SkipWithError("sound did not start");
        return;
    }
    osd_audio_enable(0); // the frames are mixed and handed over, but not kept
    key_all_fm(rig);
    start_adpcm(rig);
    start_ssg(rig);
    for (auto _ : state) {
        rig.run_frames(1);
        // Voices that reached their end start again, so that all keep playing.
        if (const int ended = ym2610_read_port(0, 2)) {
            rig.write_a(0x1c, ended);
            rig.write_a(0x1c, 0);
            rig.write_b(0x00, ended & 0x3f);
        }
    }
    state.counters["realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) / sound_rig::FRAME_RATE, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(sound)->Unit(benchmark::kMicrosecond);
