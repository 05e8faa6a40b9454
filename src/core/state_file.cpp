// State files: the header, the checks that a file must pass before anything of the machine changes, and the
// pending save or load request that the emulation loop serves between slices.
#include "core/state.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/bits.h"
#include "base/log.h"
#include "core/cpu_interface.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/services.h"
#include "core/state_image.h"

// The user interface may be absent from a program; its messages are then dropped.
#pragma weak ui_show_message

namespace {

// The header layout: bytes 0 to 7 hold this magic, byte 8 the version, byte 9 the flags, bytes 10
// to 19 the game name and bytes 20 to 23 the signature, which fills the 24 bytes of
// STATE_HEADER_SIZE.
constexpr char STATE_MAGIC[8] = {'V', 'O', 'R', 'N', 'S', 'A', 'V', 'E'};
constexpr u8 STATE_VERSION = 1;
constexpr u8 FLAG_SOUND_OFF = 0x01;
// Only read here: the write step stores either 0 or FLAG_SOUND_OFF in the flag byte.
constexpr u8 FLAG_SWAPPED = 0x02;
constexpr int NAME_OFFSET = 10;
constexpr int NAME_FIELD = 10;
constexpr int SIGNATURE_OFFSET = 20;

struct StateRequest {
    int op = 0;
    char position = 0;
};

StateRequest request;

// Shown to the user and kept in the error log, which outlives the message on screen.
__attribute__((format(printf, 1, 2))) void user_message(const char* format, ...) {
    // A longer message is cut to 159 characters and a terminating 0. The finished text is passed
    // on through "%s", so a percent sign in it is not read as a format again.
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    LOG("%s\n", text);
    if (ui_show_message) ui_show_message("%s", text);
}

const char* running_game_name() {
    const GameEntry* game = Machine->game_entry;
    return game && game->short_name ? game->short_name : "";
}

// Runs one copy step for the machine-wide entries, then for each CPU's with that CPU active.
template <typename Copy>
void copy_all_tags(Copy copy) {
    state_save_set_tag(0);
    copy();
    for (int cpu = 0; cpu < cpu_total_count(); ++cpu) {
        cpu_context_push(cpu);
        activecpu_reset_banking();
        // Set after the context is pushed, so that the copy step finds tag and active CPU in
        // agreement: CPU 0 goes with tag 1, because tag 0 is the machine-wide part.
        state_save_set_tag(cpu + 1);
        copy();
        cpu_context_pop();
    }
    state_save_set_tag(0);
}

void save_state(char position) {
    if (!state_save_save_begin()) {
        user_message("Error: Not enough memory to save the state");
        return;
    }
    copy_all_tags(state_save_copy_tag);
    const char name[2] = {position, 0};
    FakeFileHandle* file = osd_fopen(running_game_name(), name, OSDF_STATE, 1);
    if (!file) {
        // Needed on this path only; otherwise state_file_write_out releases the image, whether the
        // write succeeds or not.
        state_image().release();
        user_message("Error: Could not create the state file for position %c", position);
        return;
    }
    // The file only replaces an earlier one of the position when its close completes.
    const bool written = state_file_write_out(file);
    // Closed in a statement of its own: inside the condition below, a failed write would
    // short-circuit the close and leave the file open.
    const bool closed = osd_file_close(file) == 0;
    if (!written || !closed) user_message("Error: Could not write the state file for position %c", position);
}

void load_state(char position) {
    const char name[2] = {position, 0};
    FakeFileHandle* file = osd_fopen(running_game_name(), name, OSDF_STATE, 0);
    if (!file) {
        if (osd_fopen_unreadable())
            user_message("Error: The state at position %c could not be read", position);
        else
            user_message("Error: No state saved at position %c", position);
        return;
    }
    // A refusal has already told the user and released the image, so only the file is left to
    // close.
    if (state_file_open_check(file) == 0) {
        copy_all_tags(state_load_copy_tag);
        state_load_release();
    }
    osd_file_close(file);
}

} // namespace

bool state_file_write_out(FakeFileHandle* file) {
    StateImage& image = state_image();
    if (!image.data) return false;
    u8* header = image.data.get();
    std::memcpy(header, STATE_MAGIC, sizeof STATE_MAGIC);
    header[8] = STATE_VERSION;
    header[9] = Machine->sample_rate == 0 ? FLAG_SOUND_OFF : 0;
    std::memset(header + NAME_OFFSET, 0, NAME_FIELD);
    const char* game = running_game_name();
    // At most 9 characters go into the zeroed field of 10, so the stored name ends in a 0; a name
    // of 12 characters keeps its first 9.
    std::memcpy(header + NAME_OFFSET, game, std::min<size_t>(std::strlen(game), NAME_FIELD - 1));
    store_le32(header + SIGNATURE_OFFSET, registry_layout_crc());
    bool written = osd_file_write(file, header, image.size) == image.size;
    image.release();
    return written;
}

// The checks run from the front of the header to the total length, and each looks only at bytes
// that were really read. A 12-byte file with the right magic and version skips the signature test
// and is refused as truncated, while a short file with a full header of another layout is reported
// as incompatible.
int state_file_open_check(FakeFileHandle* file) {
    u32 expected = registry_layout_crc();
    int needed = state_image_size();
    StateImage& image = state_image();
    if (needed < 0 || !image.allocate(needed)) {
        LOG("malloc failed in state_file_open_check\n");
        user_message("Error: Not enough memory to load the state");
        return 1;
    }
    // Never more than the layout needs, so a longer file cannot run past the image.
    int got = osd_file_read(file, image.data.get(), needed);
    const u8* header = image.data.get();
    auto refuse = [&] {
        image.release();
        return 1;
    };
    if (got < 8 || std::memcmp(header, STATE_MAGIC, sizeof STATE_MAGIC) != 0) {
        user_message("Error: This is not a vorn save file");
        return refuse();
    }
    if (got > 8 && header[8] != STATE_VERSION) {
        user_message("Error: Wrong version in save file (%d, 1 expected)", header[8]);
        return refuse();
    }
    if (got >= STATE_HEADER_SIZE && load_le32(header + SIGNATURE_OFFSET) != expected) {
        user_message("Error: Incompatible save file (signature %08x, expected %08x)",
                     load_le32(header + SIGNATURE_OFFSET), expected);
        return refuse();
    }
    if (got < needed) {
        user_message("Error: Save file is truncated (%d bytes, %d expected)", got, needed);
        return refuse();
    }
    // A sound mismatch only warns; the load goes on.
    bool saved_sound_off = header[9] & FLAG_SOUND_OFF;
    if (saved_sound_off && Machine->sample_rate != 0)
        user_message("Warning: Game was saved with sound off, but sound is on.  Result may be interesting.");
    if (!saved_sound_off && Machine->sample_rate == 0)
        user_message("Warning: Game was saved with sound on, but sound is off.  Result may be interesting.");
    // Must follow allocate, which resets the flag to false.
    image.swapped = header[9] & FLAG_SWAPPED;
    return 0;
}

void request_state_io(int op, char position) {
    // An unknown op leaves a request that is already pending untouched.
    if (op != STATE_OP_SAVE && op != STATE_OP_LOAD) return;
    request = {op, position};
}

void cancel_state_io() { request = {}; }

bool state_io_pending() { return request.op != 0; }

void service_state_request() {
    // The request is copied and cleared before it is served, so one made while the save or load
    // runs stays pending for the next call instead of being wiped afterwards.
    StateRequest served = request;
    request = {};
    if (served.op == STATE_OP_SAVE)
        save_state(served.position);
    else if (served.op == STATE_OP_LOAD)
        load_state(served.position);
}
