// Weak stand-ins for the board's parts that a test leaves out: the handlers that the game records name, and
// the video, so that the board's other parts can be tested without it. The board's own definitions replace
// them wherever they are linked (the board's library is linked whole). Its memory maps have no stand-in here:
// an array stand-in would meet the real one, of other bounds, in every program that links the board.
#include "drivers/neogeo.h"
#include "soundchips/ym2610.h"

[[gnu::weak]] int neo_frame_irq() { return 0; }
[[gnu::weak]] int neo_line_irq_std() { return 0; }
[[gnu::weak]] int neo_line_irq_poll() { return 0; }
[[gnu::weak]] void neo_driver_setup() {}
[[gnu::weak]] void neo_reset_machine() {}
[[gnu::weak]] void neo_nvram_io(FakeFileHandle*, int) {}
[[gnu::weak]] Ym2610Config neo_fm_config{};

[[gnu::weak]] int neo_video_start() { return neo_board().neo_setup_failed ? 1 : 0; }
[[gnu::weak]] void neo_video_stop() { neo_board_stop(); }
[[gnu::weak]] void neo_screen_update(PixelBitmap*, int) {}
[[gnu::weak]] void neo_screen_update_none(PixelBitmap*, int) {}
[[gnu::weak]] void neo_render(PixelBitmap*, const ClipRect&) {}
[[gnu::weak]] void neo_render_to_line(PixelBitmap*, int line) { neo_board().neo_next_line = line + 1; }
[[gnu::weak]] u32 neo_vramdata_16_r(u32, u32) { return 0; }
[[gnu::weak]] u32 neo_vrammod_16_r(u32, u32) { return 0; }
[[gnu::weak]] u32 neo_palram_16_r(u32, u32) { return 0; }
[[gnu::weak]] void neo_vramaddr_16_w(u32, u32, u32) {}
[[gnu::weak]] void neo_vramdata_16_w(u32, u32, u32) {}
[[gnu::weak]] void neo_vrammod_16_w(u32, u32, u32) {}
[[gnu::weak]] void neo_palram_16_w(u32, u32, u32) {}
[[gnu::weak]] void neo_palsel0_16_w(u32, u32, u32) {}
[[gnu::weak]] void neo_palsel1_16_w(u32, u32, u32) {}
[[gnu::weak]] void neo_fixsel_bios_16_w(u32, u32, u32) {}
[[gnu::weak]] void neo_fixsel_game_16_w(u32, u32, u32) {}
