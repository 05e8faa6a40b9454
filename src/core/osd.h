// What the machine core and the cores below the host need of the host: display, frame hand-over, the file
// layer, input devices and the console progress line. Defined by src/host, and by the fake host in tests.
#pragma once

#include "base/types.h"

struct PixelBitmap;
struct FakeFileHandle; // opaque outside the file layer

enum OsdFileType : int {
    OSDF_ROM = 1,
    OSDF_SAMPLE = 2,
    OSDF_NVRAM = 3,
    OSDF_HISCORE = 4,
    OSDF_HISCORE_LIST = 5,
    OSDF_CONFIG = 6,
    OSDF_INPUT_LOG = 7,
    OSDF_STATE = 8,
    OSDF_ARTWORK = 9,
    OSDF_MEMCARD = 10,
    OSDF_SNAPSHOT = 11,
    OSDF_INFO_DB = 12,
    OSDF_CHEAT = 13,
    OSDF_LANGUAGE = 14,
};

constexpr u32 CODE_UNASSIGNED = 0x8001;

struct HostCodeInfo {
    const char* name; // null ends a list
    u32 host_code;
    u32 standard_code;
};

// Host start and stop of a run.
int osd_host_init();
void osd_host_exit();

// Display.
int osd_display_open(int width, int height, int depth, int fps, int video_flags, int orientation);
void osd_display_close();
void osd_visible_area_changed(int min_x, int max_x, int min_y, int max_y);
int osd_frame_skipped();
void osd_frame_done(PixelBitmap* bitmap, PixelBitmap* debug_bitmap, int leds);
void osd_dirty_rect(int x1, int y1, int x2, int y2);
// The host side of the palette: count colours of three bytes; fills pens_out for direct colour.
int osd_palette_alloc(u32 count, const u8* colors, u32* pens_out, const u8* debug_palette, u32* debug_pens);
void osd_modify_pen(int pen, u8 r, u8 g, u8 b);
void osd_gamma_set(float gamma);
float osd_gamma_get();
void osd_brightness_set(int percent);
int osd_brightness_get();
void osd_pause_set(int paused);
int osd_snapshot(PixelBitmap* bitmap);

// File layer.
FakeFileHandle* osd_fopen(const char* game, const char* name, int type, int write);
// 1 when the last osd_fopen for reading failed on a file that is there and could not be read (the console
// has named the reason), 0 when it found the file or nothing was there.
int osd_fopen_unreadable();
int osd_file_read(FakeFileHandle* file, void* buffer, int length);
int osd_file_write(FakeFileHandle* file, const void* buffer, int length);
int osd_file_read_swapped(FakeFileHandle* file, void* buffer, int length);
int osd_file_write_swapped(FakeFileHandle* file, void* buffer, int length);
int osd_file_read_strided(FakeFileHandle* file, void* buffer, int count, int step);
int osd_file_seek(FakeFileHandle* file, int offset, int origin);
int osd_file_close(FakeFileHandle* file); // -1 when a file being written could not be completed
int osd_file_size(FakeFileHandle* file);
u32 osd_file_crc(FakeFileHandle* file);
int osd_file_getc(FakeFileHandle* file);
int osd_file_ungetc(int c, FakeFileHandle* file);
char* osd_file_gets(char* buffer, int size, FakeFileHandle* file);
// The cheat_file option: the names of the cheat files, separated by ';' (empty when unset).
const char* osd_cheat_file_list();
// The history_file and vorninfo_file options: the names of the two text databases (empty when unset).
const char* osd_history_file();
const char* osd_vorninfo_file();
int osd_file_eof(FakeFileHandle* file);
int osd_file_tell(FakeFileHandle* file);
int osd_loading_progress(const char* name);
// Waits for a key on the console after the ROM report; returns at once when standard input is no terminal.
// 1 when the user gave up the run there.
int osd_console_key_wait();
int osd_locate_set(const char* name, int type);
// The files of a game's ROM set on the ROM path, from every path entry and form that holds the set, the first
// of each name (without regard to case) only: each(name, length, context) once per file. The number of files,
// or -1 when no set of that name is found.
using OsdSetFileFn = void (*)(const char* name, u32 length, void* context);
int osd_rom_set_files(const char* game, OsdSetFileFn each, void* context);

// 1 once the host has been asked to end the run: its window was closed or a termination signal came.
int osd_quit_requested();

// Input devices.
const HostCodeInfo* osd_keyboard_codes();
const HostCodeInfo* osd_joystick_codes();
int osd_key_down(u32 host_code);
int osd_joy_down(u32 host_code);
void osd_analog_joy_read(int player, int* x, int* y);
void osd_mouse_delta(int player, int* dx, int* dy);
struct DefaultInputRecord;
void osd_input_defaults_adjust(DefaultInputRecord* defaults);
// Characters typed on the keyboard, oldest first: a printable character, 8 for backspace, 0 when none is
// waiting. A non-zero flag forgets what was typed so far and returns 0.
int osd_typed_char(int flag);
// Joystick calibration for the menu page; joysticks that need none give 0 and no next step.
int osd_joy_calibration_needed();
const char* osd_joy_calibration_next();
void osd_joy_calibration_start();
void osd_joy_calibration_step();
void osd_joy_calibration_end();

// Host audio: the mixer hands over one frame of 16-bit samples (interleaved, left first, when stereo) and is
// told how many samples the next frame must hold.
int osd_audio_start(int stereo);
int osd_audio_frame(const s16* samples);
void osd_audio_stop();
void osd_volume_set(int attenuation_db);
int osd_volume_get();
void osd_audio_enable(int enable);
