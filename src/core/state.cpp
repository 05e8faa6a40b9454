// The save-state registry: typed entries by module, instance and name, their layout in the state image and
// its signature, and the copies between the registered variables and the image.
#include "core/state.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/heap.h"

#include "base/bits.h"
#include "base/log.h"
#include "core/state_image.h"

namespace {

// Bytes per element, indexed by StateType, so the order must follow that enum. Registration
// refuses types above STATE_DOUBLE before they can be used as an index.
constexpr std::array<int, 8> element_size = {1, 1, 2, 2, 4, 4, 4, 8};

struct StateEntry {
    StateType type;
    void* data;        // the variable, or null when it is reached through base
    void* const* base; // where a re-pointable block's current address is kept
    int count;
    int tag;
    // Position in the image, valid only after state_image_size has run with this entry registered.
    int offset = 0;

    // The base pointer is followed at each copy, so a block that was re-pointed since registration
    // is found at its current address.
    u8* location() const { return static_cast<u8*>(base ? *base : data); }
    int bytes() const { return element_size[type] * count; }
};

// std::string orders as strcmp does: byte by byte, unsigned.
struct StateModule {
    std::array<std::map<std::string, StateEntry>, STATE_INSTANCES> instances;
};

struct StateCallbackNode {
    void (*function)();
    int tag;
};

// Holds the one image used for both saving and loading. tag is the current tag: it marks new
// registrations and selects what the copy functions handle.
struct StateRegistry {
    std::map<std::string, StateModule> modules;
    HeapArray<StateCallbackNode> presave; // newest last; run newest first
    HeapArray<StateCallbackNode> postload;
    int tag = 0;
    StateImage image;
};

StateRegistry registry;

// Visits entries sorted by module, instance and name. The layout therefore does not depend on the
// order of registration.
template <typename F>
void for_each_entry(F f) {
    for (auto& [module_name, module] : registry.modules)
        for (auto& instance : module.instances)
            for (auto& [name, entry] : instance) f(entry);
}

void register_function(HeapArray<StateCallbackNode>& list, void (*function)()) {
    for (const StateCallbackNode& node : list) {
        // The same function may be registered again under another tag; a repeat under the same tag
        // ends the program.
        if (node.function == function && node.tag == registry.tag) {
            LOG("Duplicate save state function (%d, 0x%x)\n", registry.tag,
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(function)));
            std::exit(1);
        }
    }
    if (!list.push_back({function, registry.tag})) LOG("malloc failed in ss_register_func\n");
}

void run_functions(const HeapArray<StateCallbackNode>& list) {
    // Testing before the decrement lets the unsigned index stop after element 0 and skips an empty
    // list.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].tag == registry.tag) list[i].function();
}

void reverse_elements(u8* p, int size, int count) {
    for (int i = 0; i < count; ++i, p += size) std::reverse(p, p + size);
}

} // namespace

void state_register_entry(const char* module, int instance, const char* name, StateType type, void* data,
                          void* const* base, int count) {
    if (instance < 0 || instance >= STATE_INSTANCES || count < 0 || type > STATE_DOUBLE) {
        LOG("Bad save state registration (%s, %d, %s)\n", module, instance, name);
        return;
    }
    auto& entries = registry.modules[module].instances[instance];
    // try_emplace leaves an existing entry as it is, so after a duplicate the first registration
    // stays in force. The entry takes the tag current at this moment.
    auto [it, inserted] = entries.try_emplace(name, StateEntry{type, data, base, count, registry.tag});
    if (!inserted) LOG("Duplicate save state registration entry (%s, %d, %s)\n", module, instance, name);
}

void state_register_int(const char* module, int instance, const char* name, int* data) {
    state_register_entry(module, instance, name, STATE_INT, data, nullptr, 1);
}

void state_register_presave(void (*function)()) { register_function(registry.presave, function); }
void state_register_postload(void (*function)()) { register_function(registry.postload, function); }
void state_save_set_tag(int tag) { registry.tag = tag; }

// Covers names, instance numbers, types and counts, but no values, addresses or tags, so it
// changes when the layout does and not with the machine's state.
u32 registry_layout_crc() {
    std::vector<u8> text;
    auto add_text = [&](const std::string& s) {
        // The closing null is included, so that "ab" followed by "c" differs from "a" followed by
        // "bc".
        text.insert(text.end(), s.c_str(), s.c_str() + s.size() + 1);
    };
    for (const auto& [module_name, module] : registry.modules) {
        add_text(module_name);
        for (int instance = 0; instance < STATE_INSTANCES; ++instance) {
            text.push_back(static_cast<u8>(instance));
            for (const auto& [name, entry] : module.instances[instance]) {
                add_text(name);
                text.push_back(entry.type);
                u8 count[4];
                store_le32(count, static_cast<u32>(entry.count));
                text.insert(text.end(), count, count + 4);
            }
        }
    }
    return static_cast<u32>(crc32(0, text.data(), static_cast<uInt>(text.size())));
}

// Assigns the offsets while adding up the size, so it must run again after new registrations and
// before any copy. Entries are packed without padding: one of 4 bytes and one of 2 start at the
// header size and 4 bytes later. The sum is 64-bit, and a total above INT32_MAX returns -1.
int state_image_size() {
    u64 size = STATE_HEADER_SIZE;
    for_each_entry([&](StateEntry& entry) {
        entry.offset = static_cast<int>(std::min<u64>(size, INT32_MAX));
        size += static_cast<u64>(entry.bytes());
    });
    return size <= INT32_MAX ? static_cast<int>(size) : -1;
}

bool state_save_save_begin() {
    int size = state_image_size();
    if (size < 0 || !registry.image.allocate(size)) {
        LOG("malloc failed in state_save_save_begin\n");
        return false;
    }
    return true;
}

// Copies the entries of the current tag, so a full save calls it once for each tag in use. The
// presave functions run first, to let them bring registered variables up to date; they run even
// without an image.
void state_save_copy_tag() {
    run_functions(registry.presave);
    if (!registry.image.data) return;
    for_each_entry([](StateEntry& entry) {
        if (entry.tag != registry.tag) return;
        u8* out = registry.image.data.get() + entry.offset;
        const u8* in = entry.location();
        if (!in) return;
        // An int is stored little-endian on any host, while other types keep the host's byte
        // order. memcpy is used because packed entries may be unaligned.
        if (entry.type == STATE_INT) {
            int value;
            std::memcpy(&value, in, sizeof value);
            store_le32(out, static_cast<u32>(value));
        } else {
            std::memcpy(out, in, static_cast<size_t>(entry.bytes()));
        }
    });
}

// The postload functions come after the copy, so they can rebuild derived state from the loaded
// values. They run even when there is no image.
void state_load_copy_tag() {
    if (registry.image.data) {
        for_each_entry([](StateEntry& entry) {
            if (entry.tag != registry.tag) return;
            const u8* in = registry.image.data.get() + entry.offset;
            u8* out = entry.location();
            if (!out) return;
            if (entry.type == STATE_INT) {
                int value = static_cast<int>(load_le32(in));
                std::memcpy(out, &value, sizeof value);
                // load_le32 has already settled the byte order, so an int must not reach the
                // reversal below.
                return;
            }
            std::memcpy(out, in, static_cast<size_t>(entry.bytes()));
            if (registry.image.swapped && element_size[entry.type] > 1)
                reverse_elements(out, element_size[entry.type], entry.count);
        });
    }
    run_functions(registry.postload);
}

StateImage& state_image() { return registry.image; }

void state_load_release() { registry.image.release(); }

// Entries hold raw pointers to the registered variables, so no copy may run once those variables
// are gone unless the registry has been cleared first.
void state_registry_clear() {
    registry.modules.clear();
    registry.presave.clear();
    registry.postload.clear();
    registry.tag = 0;
    registry.image.release();
}

void state_save_machine_reset() {}
