// The sound CPU side of the board: the 68000's command register, the Z80's ports (YM2610, command, reply,
// program banks) and the YM2610 wiring. The 68000 never touches the chip; it hands bytes to the Z80.
#include "drivers/neogeo.h"

#include "base/log.h"
#include "core/cpu_interface.h"
#include "core/interrupts.h"
#include "core/rom/rom.h"
#include "soundchips/mixer.h"
#include "soundchips/sound_latch.h"
#include "soundchips/ym2610.h"

namespace {

constexpr u32 neo_fm_mix =
    ym2610_mix_word(mixer_config_word(100, MIXER_PAN_LEFT), mixer_config_word(100, MIXER_PAN_RIGHT));
static_assert(neo_fm_mix == 0x02640164);

Ym2610Config make_fm_config() {
    Ym2610Config c;
    c.ssg.chip_count = 1;
    c.ssg.clock = 8000000;
    c.ssg.ssg_mix[0] = 0x080f;
    c.irq[0] = neo_fm_irq;
    c.deltat_region[0] = int(NEO_REGION_DELTA_T);
    c.adpcma_region[0] = int(NEO_REGION_ADPCM_A);
    c.fm_mix[0] = neo_fm_mix;
    return c;
}

// Long enough for the Z80 to take the NMI and read the command before the 68000 looks for the reply.
constexpr double COMMAND_HANDOVER_SECONDS = 50e-6;

} // namespace

Ym2610Config neo_fm_config = make_fm_config();

void neo_soundcmd_16_w(u32, u32 data, u32 mask) {
    if ((mask & 0xff) == 0) return;
    sound_latch_write<1>(0, data >> 8);
    neo_board().neo_sound_pending = 1;
    cpu_queue_interrupt(1, NMI_LINE_ID);
    cpu_spin_for_time(COMMAND_HANDOVER_SECONDS);
}

u32 neo_audio_port_r(u32 port) {
    const u32 high = (port >> 8) & 0xff;
    switch (port & 0xff) {
    case 0x00: neo_board().neo_sound_pending = 0; return sound_latch_read<1, 8>();
    case 0x04: return ym2610_status_a_read<0, 8>(0);
    case 0x05: return ym2610_register_read<0, 8>(0);
    case 0x06: return ym2610_status_b_read<0, 8>(0);
    case 0x08: neo_set_z80_bank(8, (high & 0x7f) * 0x800); return 0;
    case 0x09: neo_set_z80_bank(7, (high & 0x3f) * 0x1000); return 0;
    case 0x0a: neo_set_z80_bank(6, (high & 0x1f) * 0x2000); return 0;
    case 0x0b: neo_set_z80_bank(5, (high & 0x0f) * 0x4000); return 0;
    default:
        LOG("CPU #1 PC %04x: read unmapped port %02x\n", activecpu_get_reg(REG_PC), port & 0xff);
        return 0;
    }
}

void neo_audio_port_w(u32 port, u32 data) {
    switch (port & 0xff) {
    case 0x04: ym2610_address_a_write<0, 8>(0, data); break;
    case 0x05: ym2610_data_a_write<0, 8>(0, data); break;
    case 0x06: ym2610_address_b_write<0, 8>(0, data); break;
    case 0x07: ym2610_data_b_write<0, 8>(0, data); break;
    case 0x08:
    case 0x18: break;
    case 0x0c: neo_board().neo_sound_reply = int(data & 0xff); break;
    default:
        LOG("CPU #1 PC %04x: write %02x to unmapped port %02x\n", activecpu_get_reg(REG_PC), data & 0xff,
            port & 0xff);
        break;
    }
}

void neo_fm_irq(int state) { cpu_set_irq_line(1, 0, state ? IRQ_LINE_ASSERT : IRQ_LINE_CLEAR); }
