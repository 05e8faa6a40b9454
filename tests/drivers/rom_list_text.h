// A ROM list as lines of text, so that tests compare whole lists at a glance: "region 81 100000 0" (number,
// length, flags), "load name offset length", "continue offset length", "fill offset length"; lengths in hex,
// a "+skip1" or "+swap" suffix for interleaved and word-swapped loads.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/rom/rom.h"

inline std::vector<std::string> rom_list_text(const RomModule* list) {
    std::vector<std::string> lines;
    char line[160];
    for (const RomModule* e = list; e && e->type != RomEntryType::end; ++e) {
        const char* suffix = (e->length & ROM_REVERSE) ? " +swap" : rom_skip_of(e->length) ? " +skip1" : "";
        switch (e->type) {
        case RomEntryType::region:
            std::snprintf(line, sizeof line, "region %x %x %x", e->value, e->length, e->offset);
            break;
        case RomEntryType::load:
            std::snprintf(line, sizeof line, "load %s %x %x%s", e->name, e->offset, rom_length_of(e->length),
                          suffix);
            break;
        case RomEntryType::continue_:
            std::snprintf(line, sizeof line, "continue %x %x%s", e->offset, rom_length_of(e->length), suffix);
            break;
        case RomEntryType::fill:
            std::snprintf(line, sizeof line, "fill %x %x", e->offset, rom_length_of(e->length));
            break;
        default: std::snprintf(line, sizeof line, "entry %d", static_cast<int>(e->type)); break;
        }
        lines.emplace_back(line);
    }
    return lines;
}
