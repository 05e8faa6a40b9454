// The 6522 registers, timers and handshakes. Counters are not stepped: their values follow from the time a
// timer has left or the time since it last ran out.
#include "devices/via.h"

#include <array>

#include "core/machine.h"
#include "core/timer.h"

namespace {

constexpr u8 INT_CA2 = 0x01, INT_CA1 = 0x02, INT_SR = 0x04, INT_CB2 = 0x08, INT_CB1 = 0x10, INT_T2 = 0x20,
             INT_T1 = 0x40, INT_ANY = 0x80;

std::array<ViaChip, VIA_COUNT> chips;

ViaChip* chip_at(int chip) { return chip >= 0 && chip < VIA_COUNT ? &chips[chip] : nullptr; }

const ViaConfig& cfg(const ViaChip& v) {
    static const ViaConfig none{};
    return v.config ? *v.config : none;
}

void irq(ViaChip& v, int state) {
    if (cfg(v).irq) cfg(v).irq(state);
}

void clear_flags(ViaChip& v, u8 flags) {
    v.ifr &= static_cast<u8>(~flags & 0x7f);
    if (v.ifr & v.ier)
        v.ifr |= INT_ANY;
    else
        irq(v, 0);
}

void raise_flag(ViaChip& v, u8 flag) {
    v.ifr |= flag;
    if (v.ier & v.ifr) {
        v.ifr |= INT_ANY;
        irq(v, 1);
    }
}

void timer_flag(ViaChip& v, u8 flag) {
    if (v.ifr & flag) return;
    v.ifr |= flag;
    if (v.ier & v.ifr & 0x7f) {
        v.ifr |= INT_ANY;
        irq(v, 1);
    }
}

int latch1(const ViaChip& v) { return v.t1ll + 256 * v.t1lh; }
int latch2(const ViaChip& v) { return v.t2ll + 256 * v.t2lh; }
u8 port_value(u8 input, u8 output, u8 ddr) { return static_cast<u8>((input & ~ddr) + (output & ddr)); }

void output_b(ViaChip& v) {
    if (v.ddr_b && cfg(v).out_b) cfg(v).out_b(0, v.ddr_b & v.out_b);
}

bool ca2_handshake(const ViaChip& v) { return (v.pcr & 0x0c) == 0x08; }
bool cb2_handshake(const ViaChip& v) { return (v.pcr & 0xc0) == 0x80; }

void via_t1_timeout(int chip);
void via_t2_timeout(int chip);

void start_t1(ViaChip& v, int chip) {
    if (v.sec_to_cycles <= 0) return;
    const double delay = (latch1(v) + 3) * v.cycles_to_sec;
    if (v.t1)
        timer_restart(v.t1, delay);
    else
        v.t1 = timer_start_oneshot(delay, chip, via_t1_timeout);
}

void via_t1_timeout(int chip) {
    ViaChip& v = chips[chip];
    if (v.acr & 0x40) {
        if (v.acr & 0x80) v.out_b ^= 0x80;
        // Restarted inside its own callback, the timer stays out of the pool.
        timer_restart(v.t1, (latch1(v) + 3) * v.cycles_to_sec);
    } else {
        if (v.acr & 0x80) v.out_b |= 0x80;
        v.t1 = nullptr;
        v.time1 = timer_now();
    }
    output_b(v);
    timer_flag(v, INT_T1);
}

void via_t2_timeout(int chip) {
    ViaChip& v = chips[chip];
    if (cfg(v).t2_report) cfg(v).t2_report(timer_elapsed(v.t2));
    v.t2 = nullptr;
    v.time2 = timer_now();
    timer_flag(v, INT_T2);
}

int cycles_remaining(const ViaChip& v, const TimerRecord* t) {
    return static_cast<int>(timer_remaining(t) * v.sec_to_cycles);
}
int cycles_since(const ViaChip& v, double then) {
    return static_cast<int>((timer_now() - then) * v.sec_to_cycles);
}

int t1_count(const ViaChip& v) {
    if (v.t1) return cycles_remaining(v, v.t1);
    const int e = cycles_since(v, v.time1);
    if (v.acr & 0x40) {
        const int l = latch1(v);
        return l ? l - (e % l) - 1 : 0; // a latch of 0 counts nothing
    }
    return ~e & 0xffff;
}

int t2_count(const ViaChip& v) {
    if (v.t2) return cycles_remaining(v, v.t2);
    return ~cycles_since(v, v.time2) & 0xffff;
}

void clear_cb_flags(ViaChip& v) { clear_flags(v, (v.pcr & 0xa0) == 0x20 ? INT_CB1 : INT_CB1 | INT_CB2); }
void clear_ca_flags(ViaChip& v) { clear_flags(v, (v.pcr & 0x0a) == 0x02 ? INT_CA1 : INT_CA1 | INT_CA2); }

void ca2_release(ViaChip& v) {
    if (ca2_handshake(v) && v.out_ca2) {
        v.out_ca2 = 0;
        if (cfg(v).out_ca2) cfg(v).out_ca2(0, 0);
    }
}

} // namespace

const ViaChip* via_chip(int chip) { return chip_at(chip); }

void via_config(int chip, const ViaConfig* config) {
    ViaChip* v = chip_at(chip);
    if (!v) return;
    v->config = config;
    // Bound at board start, after the timer pool was rebuilt: handles of an earlier run are stale.
    v->t1 = v->t2 = nullptr;
    v->t1ll = 0xf3;
    v->t1lh = 0xb5;
    v->t2ll = 0xff;
    v->t2lh = 0xff;
    v->time1 = v->time2 = timer_now();
    const int clock = Machine->machine_spec ? Machine->machine_spec->cpu[0].cpu_clock : 0;
    via_set_clock(chip, clock);
}

void via_set_clock(int chip, int clock) {
    ViaChip* v = chip_at(chip);
    if (!v) return;
    // A chip without a clock starts no timer.
    v->sec_to_cycles = clock > 0 ? clock : 0;
    v->cycles_to_sec = clock > 0 ? 1.0 / clock : 0;
}

void via_reset_all() {
    for (ViaChip& v : chips) {
        // Running timers go with the registers, so that no run-out reaches a reset chip.
        timer_discard(v.t1);
        timer_discard(v.t2);
        ViaChip fresh;
        fresh.config = v.config;
        fresh.t1ll = v.t1ll, fresh.t1lh = v.t1lh, fresh.t2ll = v.t2ll, fresh.t2lh = v.t2lh;
        fresh.time1 = v.time1, fresh.time2 = v.time2;
        fresh.cycles_to_sec = v.cycles_to_sec, fresh.sec_to_cycles = v.sec_to_cycles;
        v = fresh;
    }
}

int via_read(int chip, int offset) {
    ViaChip* p = chip_at(chip);
    if (!p) return 0;
    ViaChip& v = *p;
    switch (offset & 15) {
    case 0: {
        if (!(v.acr & 0x02) && cfg(v).in_b) v.in_b = static_cast<u8>(cfg(v).in_b(0));
        clear_cb_flags(v);
        if (v.acr & 0x80) {
            const u8 outs = v.ddr_b | 0x80;
            return (v.out_b & outs) | (v.in_b & ~outs & 0xff);
        }
        return port_value(v.in_b, v.out_b, v.ddr_b);
    }
    case 1: {
        if (!(v.acr & 0x01) && cfg(v).in_a) v.in_a = static_cast<u8>(cfg(v).in_a(0));
        const int value = port_value(v.in_a, v.out_a, v.ddr_a);
        clear_ca_flags(v);
        ca2_release(v);
        return value;
    }
    case 2: return v.ddr_b;
    case 3: return v.ddr_a;
    case 4: clear_flags(v, INT_T1); return t1_count(v) & 0xff;
    case 5: return (t1_count(v) & 0xffff) >> 8;
    case 6: return v.t1ll;
    case 7: return v.t1lh;
    case 8:
        clear_flags(v, INT_T2);
        if (!v.t2 && (v.acr & 0x20)) return v.t2cl;
        return t2_count(v) & 0xff;
    case 9:
        if (!v.t2 && (v.acr & 0x20)) return v.t2ch;
        return (t2_count(v) & 0xffff) >> 8;
    case 10: return v.sr;
    case 11: return v.acr;
    case 12: return v.pcr;
    case 13: return v.ifr;
    case 14: return v.ier | 0x80;
    default:
        if (!(v.acr & 0x01) && cfg(v).in_a) v.in_a = static_cast<u8>(cfg(v).in_a(0));
        return port_value(v.in_a, v.out_a, v.ddr_a);
    }
}

void via_write(int chip, int offset, int value) {
    ViaChip* p = chip_at(chip);
    if (!p) return;
    ViaChip& v = *p;
    const u8 data = static_cast<u8>(value);
    switch (offset & 15) {
    case 0:
        v.out_b = (v.acr & 0x80) ? static_cast<u8>((v.out_b & 0x80) | (data & 0x7f)) : data;
        output_b(v);
        clear_cb_flags(v);
        if (cb2_handshake(v) && v.out_cb2) {
            v.out_cb2 = 0;
            if (cfg(v).out_cb2) cfg(v).out_cb2(0, 0);
        }
        break;
    case 1:
        v.out_a = data;
        if (v.ddr_a && cfg(v).out_a) cfg(v).out_a(0, data & v.ddr_a);
        clear_ca_flags(v);
        ca2_release(v);
        break;
    case 2:
        if (data != v.ddr_b) {
            v.ddr_b = data;
            if (data && cfg(v).out_b) cfg(v).out_b(0, data & v.out_b);
        }
        break;
    case 3:
        if (data != v.ddr_a) {
            v.ddr_a = data;
            if (data && cfg(v).out_a) cfg(v).out_a(0, data & v.out_a);
        }
        break;
    case 4:
    case 6: v.t1ll = data; break;
    case 5:
        v.t1lh = data;
        v.t1cl = v.t1ll;
        v.t1ch = data;
        clear_flags(v, INT_T1);
        if (v.acr & 0x80) {
            v.out_b &= 0x7f;
            output_b(v);
        }
        start_t1(v, chip);
        break;
    case 7:
        v.t1lh = data;
        clear_flags(v, INT_T1);
        break;
    case 8: v.t2ll = data; break;
    case 9:
        v.t2lh = data;
        v.t2cl = v.t2ll;
        v.t2ch = data;
        clear_flags(v, INT_T2);
        if (v.acr & 0x20) {
            v.time2 = timer_now();
        } else if (v.sec_to_cycles > 0) {
            const double delay = (latch2(v) + 3) * v.cycles_to_sec;
            if (v.t2) {
                if (cfg(v).t2_report) cfg(v).t2_report(timer_elapsed(v.t2));
                timer_restart(v.t2, delay);
            } else {
                v.t2 = timer_start_oneshot(delay, chip, via_t2_timeout);
            }
        }
        break;
    case 10:
        v.sr = data;
        if ((v.acr & 0x1c) == 0x18) {
            if (cfg(v).shift_out) cfg(v).shift_out(data);
        } else if ((v.acr & 0x1c) == 0x1c && cfg(v).shift_out_ext) {
            cfg(v).shift_out_ext(data);
            raise_flag(v, INT_SR);
        }
        break;
    case 11:
        v.acr = data;
        if (data & 0x80) {
            v.out_b = v.t1 ? (v.out_b & 0x7f) : (v.out_b | 0x80);
            output_b(v);
        }
        if (data & 0x40) start_t1(v, chip);
        if ((data & 0x1c) == 0x0c && cfg(v).shift_in_ext) cfg(v).shift_in_ext();
        break;
    case 12:
        v.pcr = data;
        if ((data & 0x0c) == 0x0c) {
            const u8 level = (data >> 1) & 1;
            if (level != v.out_ca2) {
                v.out_ca2 = level;
                if (cfg(v).out_ca2) cfg(v).out_ca2(0, level);
            }
        }
        if ((data & 0xc0) == 0xc0) {
            const u8 level = (data >> 5) & 1;
            if (level != v.out_cb2) {
                v.out_cb2 = level;
                if (cfg(v).out_cb2) cfg(v).out_cb2(0, level);
            }
        }
        break;
    case 13: clear_flags(v, (data & 0x80) ? 0x7f : data); break;
    case 14:
        if (data & 0x80)
            v.ier |= data & 0x7f;
        else
            v.ier &= static_cast<u8>(~(data & 0x7f));
        if (!(v.ifr & INT_ANY) && (v.ifr & v.ier)) {
            v.ifr |= INT_ANY;
            irq(v, 1);
        } else if ((v.ifr & INT_ANY) && !(v.ifr & v.ier)) {
            v.ifr &= 0x7f;
            irq(v, 0);
        }
        break;
    default:
        v.out_a = data;
        if (v.ddr_a && cfg(v).out_a) cfg(v).out_a(0, data & v.ddr_a);
        break;
    }
}

void via_set_input_a(int chip, int data) {
    if (ViaChip* v = chip_at(chip)) v->in_a = static_cast<u8>(data);
}
void via_set_input_b(int chip, int data) {
    if (ViaChip* v = chip_at(chip)) v->in_b = static_cast<u8>(data);
}

void via_set_ca1(int chip, int level) {
    ViaChip* p = chip_at(chip);
    if (!p) return;
    ViaChip& v = *p;
    const u8 l = level != 0;
    if (l == v.in_ca1) return;
    if (l == (v.pcr & 0x01)) {
        if ((v.acr & 0x01) && cfg(v).in_a) v.in_a = static_cast<u8>(cfg(v).in_a(0));
        raise_flag(v, INT_CA1);
        if (ca2_handshake(v) && !v.out_ca2) {
            v.out_ca2 = 1;
            if (cfg(v).out_ca2) cfg(v).out_ca2(0, 1);
        }
    }
    v.in_ca1 = l;
}

void via_set_cb1(int chip, int level) {
    ViaChip* p = chip_at(chip);
    if (!p) return;
    ViaChip& v = *p;
    const u8 l = level != 0;
    if (l == v.in_cb1) return;
    if (l == ((v.pcr >> 4) & 1)) {
        if ((v.acr & 0x02) && cfg(v).in_b) v.in_b = static_cast<u8>(cfg(v).in_b(0));
        raise_flag(v, INT_CB1);
        if (cb2_handshake(v) && !v.out_cb2) {
            v.out_cb2 = 1;
            if (cfg(v).out_cb2) cfg(v).out_cb2(0, 1);
        }
    }
    v.in_cb1 = l;
}

void via_set_ca2(int chip, int level) {
    ViaChip* p = chip_at(chip);
    if (!p || (p->pcr & 0x08)) return;
    ViaChip& v = *p;
    const u8 l = level != 0;
    if (l == v.in_ca2) return;
    if ((l && (v.pcr & 0x0c) == 0x04) || (!l && (v.pcr & 0x0c) == 0)) raise_flag(v, INT_CA2);
    v.in_ca2 = l;
}

void via_set_cb2(int chip, int level) {
    ViaChip* p = chip_at(chip);
    if (!p || (p->pcr & 0x80)) return;
    ViaChip& v = *p;
    const u8 l = level != 0;
    if (l == v.in_cb2) return;
    if ((l && (v.pcr & 0xc0) == 0x40) || (!l && (v.pcr & 0xc0) == 0)) raise_flag(v, INT_CB2);
    v.in_cb2 = l;
}

void via_set_shift_in(int chip, int data) {
    ViaChip* v = chip_at(chip);
    if (!v) return;
    raise_flag(*v, INT_SR);
    v->sr = static_cast<u8>(data);
}
