// Weak stand-ins for the board's handlers, which the game records name but these tests never run.
#include "core/memory/memory_map.h"
#include "drivers/neogeo.h"
#include "soundchips/ym2610.h"

[[gnu::weak]] extern const MemoryReadEntry neo_main_read_map[] = {MAP_END};
[[gnu::weak]] extern const MemoryWriteEntry neo_main_write_map[] = {MAP_END};
[[gnu::weak]] extern const MemoryReadEntry neo_audio_read_map[] = {MAP_END};
[[gnu::weak]] extern const MemoryWriteEntry neo_audio_write_map[] = {MAP_END};
[[gnu::weak]] extern const PortReadEntry neo_audio_port_read_map[] = {MAP_END};
[[gnu::weak]] extern const PortWriteEntry neo_audio_port_write_map[] = {MAP_END};
[[gnu::weak]] int neo_frame_irq() { return 0; }
[[gnu::weak]] int neo_line_irq_std() { return 0; }
[[gnu::weak]] int neo_line_irq_poll() { return 0; }
[[gnu::weak]] void neo_driver_setup() {}
[[gnu::weak]] void neo_reset_machine() {}
[[gnu::weak]] int neo_video_start() { return 0; }
[[gnu::weak]] void neo_video_stop() {}
[[gnu::weak]] void neo_screen_update(PixelBitmap*, int) {}
[[gnu::weak]] void neo_screen_update_none(PixelBitmap*, int) {}
[[gnu::weak]] void neo_nvram_io(FakeFileHandle*, int) {}
[[gnu::weak]] Ym2610Config neo_fm_config{};
