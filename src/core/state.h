// The save-state registry: every module registers its variables by type under a module name, an instance and
// an entry name; a state file holds them all in that order behind a header whose signature is a CRC-32 of the
// registry's layout, so that only a build and game with identical registrations accept it.
#pragma once

#include <span>
#include <type_traits>

#include "base/types.h"

struct FakeFileHandle;

constexpr int STATE_INSTANCES = 25;
constexpr int STATE_HEADER_SIZE = 24;

// Type codes as they enter the layout signature.
enum StateType : u8 {
    STATE_S8 = 0,
    STATE_U8 = 1,
    STATE_S16 = 2,
    STATE_U16 = 3,
    STATE_S32 = 4,
    STATE_U32 = 5,
    STATE_INT = 6,
    STATE_DOUBLE = 7,
};

template <typename T>
constexpr StateType state_type_of() {
    if constexpr (std::is_same_v<T, s8>)
        return STATE_S8;
    else if constexpr (std::is_same_v<T, u8>)
        return STATE_U8;
    else if constexpr (std::is_same_v<T, s16>)
        return STATE_S16;
    else if constexpr (std::is_same_v<T, u16>)
        return STATE_U16;
    else if constexpr (std::is_same_v<T, s32>)
        return STATE_S32;
    else if constexpr (std::is_same_v<T, u32>)
        return STATE_U32;
    else {
        static_assert(std::is_same_v<T, double>, "no state type for this element");
        return STATE_DOUBLE;
    }
}

void state_register_entry(const char* module, int instance, const char* name, StateType type, void* data,
                          void* const* base, int count);

// An array of count elements of T (s8, u8, s16, u16, s32, u32 or double).
template <typename T>
void state_register(const char* module, int instance, const char* name, T* data, int count) {
    state_register_entry(module, instance, name, state_type_of<T>(), data, nullptr, count);
}

// The same, for memory that can be re-pointed: the elements are copied from and to *base as it stands when a
// save or load runs, so a bank keeps its state wherever the driver has moved it.
template <typename T, typename Base>
void state_register_indirect(const char* module, int instance, const char* name, Base* const* base,
                             int count) {
    state_register_entry(module, instance, name, state_type_of<T>(), nullptr,
                         reinterpret_cast<void* const*>(base), count);
}

// One int, stored as four bytes, lowest first.
void state_register_int(const char* module, int instance, const char* name, int* data);

// Functions run before a save and after a load, with the CPU of the current tag active. A post-load function
// brings loaded indexes, addresses and bank offsets back into range.
void state_register_presave(void (*function)());
void state_register_postload(void (*function)());

// 0 for machine-wide state, cpu + 1 for the state of one CPU.
void state_save_set_tag(int tag);

// Save steps: lay out the entries and allocate the image (false when it cannot be), copy each tag's entries
// into it, then fill the header and write it whole (false when the file took less than all of it). The file
// is opened only once the image is complete, so a failed save never leaves a half-written file behind.
bool state_save_save_begin();
void state_save_copy_tag();
bool state_file_write_out(FakeFileHandle* file);

// Load steps. The whole image is read and checked before anything changes: 0 accepted, 1 refused.
int state_file_open_check(FakeFileHandle* file);
void state_load_copy_tag();
void state_load_release();

u32 registry_layout_crc();
// The size of a state file for the current registrations.
int state_image_size();

void state_registry_clear();
void state_save_machine_reset();

constexpr int STATE_OP_SAVE = 1;
constexpr int STATE_OP_LOAD = 2;

// One request is pending at most; a new one replaces it.
void request_state_io(int op, char position);
void cancel_state_io();
bool state_io_pending();
// Served by the emulation loop between slices.
void service_state_request();
