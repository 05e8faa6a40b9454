// The list walkers. Every beam move becomes a point of the vector display; the total drawn length sets how
// long the generator stays busy. A walk ends at HALT, at an address that reaches outside vector memory, or
// after VECTOR_WALK_LIMIT instructions, so a looping list returns with the points it drew.
#include "devices/avgdvg.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "base/log.h"
#include "core/machine.h"
#include "core/timer.h"
#include "devices/vector.h"
#include "video/artwork.h"

namespace {

// Runs a display list of 16-bit words in one go and models the drawing time with a one-shot timer.
// avgdvg_start puts the memory banks, window and type into the shared generator state and has to
// come before the first go. avgdvg_go then picks one of two walkers, which fetch through word_at,
// keep the beam in 16.16 fixed point and add points to the display while summing total_length.
// That sum sets how long avgdvg_done reports busy, until avgdvg_clr_busy. Colours pass through
// colorram, which the palette functions and colour writes fill.
constexpr double DVG_UNIT_SECONDS = 4.5e-06;
constexpr double AVG_UNIT_SECONDS = 1.5e-06;
constexpr int STACK_DEPTH = 8;
// A backdrop's pen ramp begins above the 256 colours of a board. Vector boards draw in direct colour,
// where the picture keeps its own colours and takes no pens.
constexpr u32 BACKDROP_START_PEN = 256;

enum AvgOp : int { VCTR = 0, HALT = 1, SVEC = 2, STAT = 3, CNTR = 4, JSRL = 5, RTSL = 6, JMPL = 7 };
enum DvgOp : int { LABS = 10, DVG_HALT = 11, DVG_JSRL = 12, DVG_RTSL = 13, DVG_JMPL = 14, DVG_SVEC = 15 };

// The window limits are whole pixels, while the centre is already shifted to 16.16. total_length
// starts at 1 for each go, so 1 afterwards means that an analog list moved less than a pixel or
// nothing.
struct Generator {
    int type = 0;
    bool flipword = false;
    const u8* bank[2] = {};
    int bank_size[2] = {};
    int busy = 0;
    int total_length = 1;
    int go_count = 0;
    int xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    int xcenter = 0, ycenter = 0;
    int colorram[16] = {};
};

Generator vg;

const MemoryRegion* region_129() {
    for (const MemoryRegion& r : Machine->regions)
        if (r.number == 129 && r.base) return &r;
    return nullptr;
}

// Points bank 1 at an 8 KB window of the region, counted from 0x18000. Past the region's end the
// bank becomes null, so the next fetch from it ends the walk instead of reading outside; a window
// cut by the end gets a smaller size.
void set_bank1_from_region(int select) {
    const MemoryRegion* r = region_129();
    const u32 start = 0x18000 + static_cast<u32>(select);
    if (!r || r->length <= start) {
        vg.bank[1] = nullptr;
        vg.bank_size[1] = 0;
        return;
    }
    vg.bank[1] = r->base.get() + start;
    vg.bank_size[1] = static_cast<int>(std::min<u32>(VECTOR_BANK_BYTES, r->length - start));
}

// Bit 13 of the byte address picks the bank and the low 13 bits the place in it: 0x2004 is byte 4
// of bank 1.
std::optional<u8> byte_at(int a) {
    const int b = (a >> 13) & 1, o = a & 0x1fff;
    if (!vg.bank[b] || o >= vg.bank_size[b]) return std::nullopt;
    return vg.bank[b][o];
}

// Takes a word address, so word n lies at bytes 2n and 2n + 1. Both bytes must exist; with
// flipword the first one is the high byte.
std::optional<int> word_at(int n) {
    const auto lo = byte_at(2 * n), hi = byte_at(2 * n + 1);
    if (!lo || !hi) return std::nullopt;
    return vg.flipword ? (*lo << 8 | *hi) : (*hi << 8 | *lo);
}

// Bits below the sign bit add, the sign bit subtracts: with bit 11, 0xfff gives 0x7ff - 0x800 =
// -1.
int sign_extend(int v, int bit) { return (v & ((1 << bit) - 1)) - (v & (1 << bit)); }

int colour_of(int index) {
    const int c = vg.colorram[index & 15];
    return ((c & 4) ? 0xff0000 : 0) | ((c & 2) ? 0x00ff00 : 0) | ((c & 1) ? 0x0000ff : 0);
}

// For types other than 7, a z of 2 means "use the intensity of the last STAT". Zero stays zero, a
// dark move; without translucency z = 14 becomes 0xe0 | 0x1f = 255. Type 7 multiplies the two
// values, and since 255 * 14 / 12 is 297 the result needs the cap.
int avg_intensity(int z, int i) {
    if (vg.type == 7) return std::min(255, vector_translucency() ? (i * z) / 12 : (z * i) >> 3);
    if (z == 2) z = i;
    if (!vector_translucency()) return z ? (z << 4) | 0x1f : 0;
    return z * 12;
}

void full_clip() { vector_add_clip(vg.xmin << 16, vg.ymin << 16, vg.xmax << 16, vg.ymax << 16); }

void avg_execute() {
    const auto w0 = word_at(0), w1 = word_at(1);
    // This return and the next one come before vector_swap_lists and leave total_length at 1,
    // which makes avgdvg_go take back the start.
    if (w0 && w1 && *w0 == 0 && *w1 == 0) {
        LOG("VGO with zeroed vector memory\n");
        return;
    }
    if (vg.type == 6 && w0 && *w0 == 0xafe2) return;
    u32 x = static_cast<u32>(vg.xcenter), y = static_cast<u32>(vg.ycenter);
    int scale = 0, colour = 0, intensity = 0;
    bool random_colour = false, xflip = false;
    int type3_flag = 1, clip_toggle = 1;
    int stack[STACK_DEPTH] = {};
    int sp = 0, pc = 0;
    vector_swap_lists();
    // List y grows upward and screen y downward, hence the subtraction. The longer axis counts
    // toward the busy time, in whole pixels: a move of 3 by -5 adds 5. Dark moves count too.
    const auto move = [&](int dx, int dy) {
        x += static_cast<u32>(dx);
        y -= static_cast<u32>(dy);
        vg.total_length += std::max(std::abs(dx), std::abs(dy)) >> 16;
        if (random_colour) colour = static_cast<int>(vector_random() & 7);
    };
    for (int steps = 0; steps < VECTOR_WALK_LIMIT; steps++) {
        const auto w = word_at(pc);
        if (!w) return;
        // Addresses count words and wrap at 8192, which covers the 16 KB of both banks.
        pc = (pc + 1) & 0x1fff;
        int op = *w >> 13;
        switch (op) {
        case VCTR: {
            const auto v = word_at(pc);
            if (!v) return;
            pc = (pc + 1) & 0x1fff;
            // The first word carries y and the second x with the intensity in its top bits. Type 8
            // has 12-bit coordinates, the others 13-bit ones.
            int vx, vy;
            if (vg.type == 8) {
                vx = sign_extend(*v & 0xfff, 11);
                vy = sign_extend(*w & 0xfff, 11);
            } else {
                vx = sign_extend(*v & 0x1fff, 12);
                vy = sign_extend(*w & 0x1fff, 12);
            }
            const int z = (*v >> 12) & ~1;
            int dx = scale * vx;
            if (xflip) dx = -dx;
            move(dx, scale * vy);
            if (vg.type == 3 && type3_flag) colour = static_cast<s32>(y) < (80 << 16) ? 4 : 2;
            vector_add_point(static_cast<s32>(x), static_cast<s32>(y), colour_of(colour),
                             avg_intensity(z, intensity));
            break;
        }
        case SVEC: {
            const int vx = sign_extend(*w & 0x1f, 4), vy = sign_extend((*w >> 8) & 0x1f, 12);
            const int z = (*w >> 4) & 0xe;
            int dx = 2 * scale * vx;
            if (xflip) dx = -dx;
            move(dx, 2 * scale * vy);
            vector_add_point(static_cast<s32>(x), static_cast<s32>(y), colour_of(colour),
                             avg_intensity(z, intensity));
            break;
        }
        case STAT:
            if (*w & 0x1000) {
                // The low byte scales linearly and inverted, the three bits above it halve the
                // result per step. Low byte 0 gives 0xff00 with step 0, just under 1.0 in 16.16,
                // and 0x7f80 with step 1.
                scale = ((~*w & 0xff) << 16) >> (((*w >> 8) & 7) + 8);
                if (vg.type == 6 && (*w & 0x800)) {
                    LOG("CLIP %d\n", *w & 0x800);
                    if (clip_toggle == 0) {
                        clip_toggle = 1;
                        vector_add_clip(vg.xmin << 16, 0x48 << 16, vg.xmax << 16, vg.ymax << 16);
                    } else {
                        clip_toggle = 0;
                        full_clip();
                    }
                }
                break;
            }
            if (vg.type == 7) {
                intensity = *w & 0xff;
                colour = (*w >> 8) & 7;
                break;
            }
            intensity = (*w >> 4) & 0xf;
            colour = *w & 0xf;
            // The bit works in opposite senses: type 5 draws random colours while it is clear,
            // type 6 while it is set. The draw itself happens in move, once per vector.
            if (vg.type == 5) random_colour = !(*w & 0x800);
            if (vg.type == 6) {
                random_colour = *w & 0x800;
                xflip = *w & 0x400;
                // The two bits select 0, 0x2000, 0x4000 or 0x6000. The change holds from the next
                // fetch on and outlasts this walk.
                set_bank1_from_region((*w & 0x300) * 32);
            }
            if (vg.type == 3) {
                type3_flag = colour;
                if (colour == 0) {
                    colour = 2;
                    vector_add_clip(vg.xmin << 16, 0x50 << 16, vg.xmax << 16, vg.ymax << 16);
                } else {
                    full_clip();
                }
            }
            break;
        case CNTR:
            x = static_cast<u32>(vg.xcenter);
            y = static_cast<u32>(vg.ycenter);
            // A point of intensity 0 carries the beam to the centre without a visible line; the
            // jump adds nothing to total_length.
            vector_add_point(vg.xcenter, vg.ycenter, 0, 0);
            break;
        case JSRL: {
            const int target = *w & 0x1fff;
            // A call or jump to address 0 ends the list like HALT.
            if (target == 0) return;
            stack[sp++] = pc;
            // Checked after the push: the eighth open call ends the walk, so sp stays below the
            // array size whenever the loop goes on.
            if (sp == STACK_DEPTH) {
                LOG("\n*** Vector generator stack overflow! ***\n");
                return;
            }
            pc = target;
            break;
        }
        case RTSL:
            if (sp == 0) {
                LOG("\n*** Vector generator stack underflow! ***\n");
                return;
            }
            pc = stack[--sp];
            break;
        case JMPL: {
            const int target = *w & 0x1fff;
            if (target == 0) return;
            pc = target;
            break;
        }
        default: // HALT
            return;
        }
    }
}

// Here t is a binary scale: at 9 the vector keeps its length, and each step down halves it, so dx
// = 512 with t = 7 moves 128 pixels. The busy sum grows by t, not by the distance, and t = -1
// lowers it.
void dvg_long_vector(u32& x, u32& y, int dx, int dy, int t, int z) {
    const int shift = 9 - t;
    x += static_cast<u32>((static_cast<s64>(dx) << 16) >> shift);
    y -= static_cast<u32>((static_cast<s64>(dy) << 16) >> shift);
    vg.total_length += t;
    const int i = vector_translucency() ? z * 12 : (z ? (z << 4) | 0x0f : 0);
    // All digital vectors use colour entry 1, so that entry alone tints the picture.
    vector_add_point(static_cast<s32>(x), static_cast<s32>(y), colour_of(1), i);
}

void dvg_execute() {
    vector_swap_lists();
    u32 x = 0, y = 0;
    int scale = 0, pc = 0, sp = 0;
    int stack[STACK_DEPTH] = {};
    for (int steps = 0; steps < VECTOR_WALK_LIMIT; steps++) {
        const auto w = word_at(pc);
        if (!w) return;
        pc = (pc + 1) & 0xfff;
        const int op = *w >> 12;
        std::optional<int> v;
        // Opcodes up to LABS are two words long; the later ones leave v empty and must not read
        // it.
        if (op < DVG_HALT) {
            v = word_at(pc);
            if (!v) return;
            pc = (pc + 1) & 0xfff;
        }
        if (op <= 9) {
            // Coordinates are sign and magnitude, not two's complement: 0x401 is -1.
            int dy = *w & 0x3ff, dx = *v & 0x3ff;
            if (*w & 0x400) dy = -dy;
            if (*v & 0x400) dx = -dx;
            // The sum wraps at 16, which lets a high scale act as a negative one: scale 15 with op
            // 9 gives 8, half length. Sums from 10 to 15 become -1, a shift by 10.
            int t = (scale + op) & 15;
            if (t > 9) t = -1;
            dvg_long_vector(x, y, dx, dy, t, *v >> 12);
            continue;
        }
        switch (op) {
        case LABS:
            x = static_cast<u32>(sign_extend(*v & 0xfff, 11) - vg.xmin) << 16;
            // List y is measured upward, so it is taken from the window's bottom line; scale stays
            // in force until the next LABS.
            y = static_cast<u32>(vg.ymax - sign_extend(*w & 0xfff, 11)) << 16;
            scale = *v >> 12;
            break;
        case DVG_HALT: return;
        case DVG_JSRL:
            stack[sp++] = pc;
            if (sp == STACK_DEPTH) {
                LOG("\n*** Vector generator stack overflow! ***\n");
                return;
            }
            pc = *w & 0xfff;
            break;
        case DVG_RTSL:
            if (sp == 0) {
                LOG("\n*** Vector generator stack underflow! ***\n");
                return;
            }
            pc = stack[--sp];
            break;
        case DVG_JMPL: pc = *w & 0xfff; break;
        default: { // SVEC
            int dy = *w & 0x300, dx = (*w & 3) << 8;
            if (*w & 0x400) dy = -dy;
            if (*w & 4) dx = -dx;
            // Bits 3 and 11 give a base of 2 to 5 to which the scale is added. With scale 0, a dy
            // of 0x300 at base 5 is 768 >> 4 = 48 pixels.
            int t = (2 + ((*w >> 2) & 2) + ((*w >> 11) & 1) + scale) & 15;
            if (t > 9) t = -1;
            dvg_long_vector(x, y, dx, dy, t, (*w >> 4) & 15);
            break;
        }
        }
    }
}

void set_identity() {
    for (int i = 0; i < 16; i++) vg.colorram[i] = i & 7;
}

} // namespace

VectorRam& vector_ram() {
    static VectorRam ram;
    return ram;
}

int& vg_go_count() { return vg.go_count; }
int avgdvg_color(int index) { return colour_of(index); }

int avgdvg_start(int type) {
    const VectorRam& ram = vector_ram();
    if (ram.vectorram_size == 0) {
        LOG("Error: vectorram_size not initialized\n");
        return 1;
    }
    vg.bank[0] = ram.vectorram;
    vg.bank_size[0] = std::min(ram.block_size, VECTOR_BANK_BYTES);
    vg.bank[1] = ram.block_size > VECTOR_BANK_BYTES ? ram.vectorram + VECTOR_BANK_BYTES : nullptr;
    // Bank 1 gets what the block holds beyond the first 8 KB: a block of 12288 bytes leaves 4096,
    // a shorter block than 8 KB leaves 0.
    vg.bank_size[1] = std::clamp(ram.block_size - VECTOR_BANK_BYTES, 0, VECTOR_BANK_BYTES);
    // Type 6 takes its second bank from the memory region, replacing the one just set.
    if (type == 6) set_bank1_from_region(0);
    vg.type = type;
    if (type < 1 || type > AVGDVG_TYPE_COUNT) {
        LOG("Error: unknown Atari Vector Game Type\n");
        return 1;
    }
    vg.flipword = type == 7;
    vg.busy = 0;
    const ClipRect& vis = Machine->visible_rect;
    vg.xmin = vis.min_x, vg.ymin = vis.min_y, vg.xmax = vis.max_x, vg.ymax = vis.max_y;
    vg.xcenter = ((vg.xmin + vg.xmax) / 2) << 16;
    vg.ycenter = ((vg.ymin + vg.ymax) / 2) << 16;
    vector_set_shift(16);
    return vector_video_start() != 0 ? 1 : 0;
}

void avgdvg_stop_generator() {
    vg.busy = 0;
    vector_swap_lists();
    vector_video_stop();
}

int avgdvg_done() { return vg.busy ? 0 : 1; }

void avgdvg_go(u32, u32) {
    // A go while busy is ignored and not counted. The walk itself is finished before this function
    // returns; only the busy flag lasts longer.
    if (vg.busy) return;
    vg.go_count++;
    vg.total_length = 1;
    vg.busy = 1;
    if (vg.type == AVGDVG_DVG) {
        dvg_execute();
        // The busy time is at least one unit, also when the sum of lengths went negative.
        timer_start_oneshot(std::max(1, vg.total_length) * DVG_UNIT_SECONDS, 1, avgdvg_clr_busy);
        return;
    }
    avg_execute();
    // An analog list that moved no whole pixel does not count as a start and is idle at once. A
    // sum of 1001 keeps it busy for about 1.5 ms.
    if (vg.total_length > 1) {
        timer_start_oneshot(vg.total_length * AVG_UNIT_SECONDS, 1, avgdvg_clr_busy);
    } else {
        vg.go_count--;
        vg.busy = 0;
    }
}

void avgdvg_go_word(u32 offset, u32 data, u32) { avgdvg_go(offset, data); }
void avgdvg_reset(u32, u32) { vg.busy = 0; }
void avgdvg_reset_word(u32, u32, u32) { vg.busy = 0; }
void avgdvg_clr_busy(int) { vg.busy = 0; }

// The type here is a palette number, apart from the generator type. An unknown one is logged and
// leaves the identity colours.
void avgdvg_init_colors(int type) {
    set_identity();
    switch (type) {
    case 1: vg.colorram[1] = 7; break;
    case 2: vg.colorram[0] = 3; break;
    case 3: backdrop_from_file("bzone.png", BACKDROP_START_PEN); break;
    case 6:
        backdrop_from_file("astdelux.png", BACKDROP_START_PEN);
        vg.colorram[1] = 3;
        break;
    default: LOG("Wrong palette type in avgdvg"); break;
    }
}

void avgdvg_palette_white() {
    set_identity();
    vg.colorram[1] = 7;
}
void avgdvg_palette_identity_colors() { set_identity(); }
void avgdvg_palette_backdrop1() {
    set_identity();
    backdrop_from_file("bzone.png", BACKDROP_START_PEN);
}
void avgdvg_palette_backdrop2() {
    set_identity();
    backdrop_from_file("astdelux.png", BACKDROP_START_PEN);
    vg.colorram[1] = 3;
}

void avgdvg_colorram_w_a(u32 offset, u32 data) {
    static constexpr int map[16] = {7, 7, 3, 3, 6, 6, 2, 2, 5, 5, 1, 1, 4, 4, 0, 0};
    vg.colorram[offset & 15] = map[data & 15];
}

void avgdvg_colorram_w_b(u32 offset, u32 data) {
    static constexpr int map[16] = {7, 6, 5, 4, 7, 6, 5, 4, 3, 2, 1, 0, 3, 2, 1, 0};
    LOG("colorram: %02x: %02x\n", offset, data);
    vg.colorram[offset & 15] = map[data & 15];
}

void avgdvg_colorram_w16(u32 offset, u32 data, u32 mem_mask) {
    static constexpr int map[16] = {7, 0, 3, 1, 2, 5, 6, 4, 7, 0, 3, 1, 2, 5, 6, 4};
    // The entry changes only when the low byte of the mask is clear; a write masked off there is
    // dropped.
    if ((mem_mask & 0xff) == 0) vg.colorram[offset & 15] = map[data & 15];
}
