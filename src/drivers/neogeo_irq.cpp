// The video chip's two interrupts of the 68000, VBLANK at level 1 and the raster interrupt at level 2, run
// once per raster line (262 a frame), with the control, position and acknowledge registers.
#include "drivers/neogeo.h"

#include "base/log.h"
#include "core/cpu_interface.h"
#include "core/input/input_code.h"
#include "core/interrupts.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/scheduler.h"
#include "core/services.h"

namespace {

constexpr int LINES_PER_FRAME = 262;
// Larger than any raster line, so the line comparison can't match until a position write or a
// frame end sets a real start.
constexpr int IRQ2_NEVER = 1000;
constexpr u32 UNITS_PER_LINE = 384;

constexpr u8 CONTROL_ANIM_STOPPED = 0x08;
constexpr u8 CONTROL_IRQ2_ENABLED = 0x10;
constexpr u8 CONTROL_IRQ2_ON_WRITE = 0x20;
constexpr u8 CONTROL_IRQ2_AT_FRAME = 0x40;
constexpr u8 CONTROL_IRQ2_REPEAT = 0x80;

void compute_lines() {
    NeoBoard& b = neo_board();
    b.current_rasterline = LINES_PER_FRAME - cpu_getiloops();
    b.current_scanline = b.current_rasterline - b.neo_line_offset;
}

// The test comes before the increment, so the frame number advances once in speed + 1 calls: with
// speed 3 the counter goes 1, 2, 3, 4 and the next call steps it and leaves it at 1 again.
void animation_step() {
    NeoBoard& b = neo_board();
    if (b.neo_anim_counter > b.neo_anim_speed) {
        b.neo_anim_counter = 0;
        ++b.neo_anim_frame;
    }
    ++b.neo_anim_counter;
}

void frame_end_common() {
    NeoBoard& b = neo_board();
    neo_rtc_frame_tick();
    if (!(b.neo_irq2_control & CONTROL_ANIM_STOPPED)) animation_step();
}

} // namespace

// The raster interrupt hides a pending VBLANK, which waits in its flag. Acknowledging the raster
// calls this again, and level 1 is then asserted.
void neo_irq_update() {
    const NeoBoard& b = neo_board();
    if (b.neo_raster_pending)
        cpu_set_irq_line(0, 2, IRQ_LINE_ASSERT);
    else if (b.neo_vblank_pending)
        cpu_set_irq_line(0, 1, IRQ_LINE_ASSERT);
    else
        cpu_set_irq_line(0, 7, IRQ_LINE_CLEAR);
}

int neo_frame_irq() {
    NeoBoard& b = neo_board();
    compute_lines();
    if (b.current_rasterline == LINES_PER_FRAME) {
        b.current_rasterline = 0;
        frame_end_common();
        if (b.neo_irq2_control & CONTROL_IRQ2_ENABLED) ui_show_message("IRQ2 enabled, need raster driver");
        b.neo_vblank_pending = 1;
    }
    neo_irq_update();
    return ignore_interrupt();
}

int neo_line_irq(int poll) {
    NeoBoard& b = neo_board();
    compute_lines();
    b.neo_raster_hit = 0;
    bool draw = false;
    // The polling variant draws up to this line if the game has read the control register since
    // the last such draw, because it may be changing the picture by position without using the
    // interrupt.
    if (poll && b.neo_raster_mode != 0 && b.neo_control_read) {
        b.neo_control_read = 0;
        draw = true;
    }
    if ((b.neo_irq2_control & CONTROL_IRQ2_ENABLED) && b.current_rasterline == b.irq2start) {
        if (!poll && b.neo_raster_mode != 0) draw = true;
        // Steps from the matched line. A position of 3069 gives (3069 + 3) / 384 = 8, so a start
        // at 8 moves on to 16, then 24. Below 381 the step is 0 and the start stays put.
        if (b.neo_irq2_control & CONTROL_IRQ2_REPEAT) b.irq2start += int((b.irq2pos + 3) / UNITS_PER_LINE);
        b.neo_raster_pending = 1;
        b.neo_raster_hit = 1;
    }
    if (b.current_rasterline == LINES_PER_FRAME) {
        b.current_rasterline = 0;
        if (code_down_once(KEYCODE_F1)) {
            b.neo_raster_mode = (b.neo_raster_mode + 1) % 3;
            ui_show_message("raster effects %sabled", b.neo_raster_mode ? "en" : "dis");
        }
        b.irq2start =
            (b.neo_irq2_control & CONTROL_IRQ2_AT_FRAME) ? int((b.irq2pos + 3) / UNITS_PER_LINE) : IRQ2_NEVER;
        frame_end_common();
        b.neo_vblank_pending = 1;
        draw = true;
    }
    if (draw && !osd_frame_skipped() && Machine->screen_bitmap)
        neo_render_to_line(Machine->screen_bitmap.get(), b.current_scanline);
    neo_irq_update();
    return ignore_interrupt();
}

int neo_line_irq_std() { return neo_line_irq(0); }

int neo_line_irq_poll() { return neo_line_irq(1); }

void neo_irqack_16_w(u32, u32 data, u32 mask) {
    NeoBoard& b = neo_board();
    // A set bit in the low byte of the mask means that byte is not being written, so nothing is
    // acknowledged.
    if (mask & 0xff) return;
    if (data & 0x04) b.neo_vblank_pending = 0;
    if (data & 0x02) b.neo_raster_pending = 0;
    neo_irq_update();
}

u32 neo_control_16_r(u32, u32) {
    NeoBoard& b = neo_board();
    b.neo_control_read = 1;
    // Scanline 100 with animation frame 5 reads as 0x3205. The top bit is added on a raster match
    // or outside scanlines 16 to 239.
    u32 value = (u32(b.current_scanline) & 0xff) << 7 | (b.neo_anim_frame & 7);
    if (b.neo_raster_hit || b.current_scanline < 16 || b.current_scanline > 239) value |= 0x8000;
    LOG("PC %06x: neo_control_16_r (%04x)\n", activecpu_get_reg(REG_PC), value);
    return value;
}

void neo_control_16_w(u32, u32 data, u32) {
    NeoBoard& b = neo_board();
    LOG("%06x: neo_control_16_w %04x\n", activecpu_get_reg(REG_PC), data);
    b.neo_anim_speed = u8(data >> 8);
    b.neo_irq2_control = u8(data);
}

void neo_irq2pos_16_w(u32 offset, u32 data, u32) {
    NeoBoard& b = neo_board();
    LOG("%06x: neo_irq2pos_16_w offset %d %04x\n", activecpu_get_reg(REG_PC), int(offset), data);
    if (offset == 0)
        b.irq2pos = (b.irq2pos & 0x0000ffff) | (data & 0xffff) << 16;
    else
        b.irq2pos = (b.irq2pos & 0xffff0000) | (data & 0xffff);
    if (b.neo_irq2_control & CONTROL_IRQ2_ON_WRITE) {
        b.irq2start = b.current_rasterline + int((b.irq2pos + 59) / UNITS_PER_LINE);
        LOG("irq2start = %d, current_rasterline = %d, current_scanline = %d\n", b.irq2start,
            b.current_rasterline, b.current_scanline);
    }
}
