// Fitting a Neo-Geo game's cartridge entries to the set on the ROM path. A cartridge file's role is the last
// token of its base name (p1, p2 or sp2, px, s1, m1, v1.. or v11.., v21.., c1..), whatever the rest of the
// name; a clone's own file replaces its parent's file of the same role. The result is an ordinary ROM list,
// with the files' own lengths and the board's BIOS files, that loading, listing and verification all read.
#include "drivers/neogeo_romset.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "base/text.h"
#include "core/common.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/rom/rom.h"
#include "drivers/game_list.h"

namespace {

constexpr u32 KB = 1024, MB = 1024 * KB;
constexpr u32 WORD_SWAPPED = rom_groupsize(2) | ROM_REVERSE;
constexpr u32 LINEAR = 1, INTERLEAVED = 2; // bytes of the region per file byte
constexpr u32 NEXT_BYTE = rom_skip(1);
constexpr int LIST_CAPACITY = 160;

// Region numbers and sizes of the board.
constexpr u32 PROGRAM = 0x81, SOUND_PROGRAM = 0x82, FIX = 0x89, SPRITES = 0x8a, ZOOM_TABLE = 0x8b,
              ADPCM_A = 0x92, DELTA_T = 0x93, BIOS = 0x9a, EXTRA_PROGRAM = 0x9b;
constexpr u32 EXTRA_PROGRAM_SIZE = 1 * MB;
constexpr u32 BANK_AREA = 1 * MB; // the second program file starts in the banked window
constexpr u32 FIX_GAME_SIZE = 128 * KB, FIX_SIZE = 256 * KB, BIOS_SIZE = 128 * KB, ZOOM_TABLE_SIZE = 64 * KB,
              SOUND_BIOS_SIZE = 128 * KB;

struct RegionLimits {
    u32 number, flags, minimum, maximum;
};
constexpr RegionLimits program_limits{PROGRAM, 0, 1 * MB, 9 * MB};
constexpr RegionLimits adpcm_a_limits{ADPCM_A, ROMREGION_SOUNDONLY, 512 * KB, 16 * MB};
constexpr RegionLimits delta_t_limits{DELTA_T, ROMREGION_SOUNDONLY, 512 * KB, 2 * MB};
constexpr RegionLimits sprite_limits{SPRITES, 0, 1 * MB, 64 * MB};

// The cartridge header that the BIOS looks for at 0x100 of the program.
constexpr char HEADER[] = "NEO-GEO";
constexpr u32 HEADER_AT = 0x100;

// The one list given in full, for a kof94 that has no set on the path.
constexpr RomModule kof94_roms[] = {
    rom_region(0x200000, PROGRAM),
    rom_load_unchecked("kof94_p1.rom", 0x100000, rom_length(0x100000) | WORD_SWAPPED),
    rom_continue(0x000000, rom_length(0x100000) | WORD_SWAPPED),
    rom_region(0x40000, FIX),
    rom_load_unchecked("kof94_s1.rom", 0x000000, rom_length(0x20000)),
    rom_load_unchecked("ng-sfix.rom", 0x020000, rom_length(0x20000)),
    rom_region(0x20000, BIOS, ROMREGION_WIDTH16 | ROMREGION_BE),
    rom_load_unchecked("neo-geo.rom", 0x000000, rom_length(0x20000) | WORD_SWAPPED),
    rom_region(0x40000, SOUND_PROGRAM),
    rom_load_unchecked("ng-sm1.rom", 0x000000, rom_length(0x20000)),
    rom_load_unchecked("kof94_m1.rom", 0x000000, rom_length(0x20000)),
    rom_region(0x10000, ZOOM_TABLE),
    rom_load_unchecked("ng-lo.rom", 0x000000, rom_length(0x10000)),
    rom_region(0x600000, ADPCM_A, ROMREGION_SOUNDONLY),
    rom_load_unchecked("kof94_v1.rom", 0x000000, rom_length(0x200000)),
    rom_load_unchecked("kof94_v2.rom", 0x200000, rom_length(0x200000)),
    rom_load_unchecked("kof94_v3.rom", 0x400000, rom_length(0x200000)),
    rom_region(0x1000000, SPRITES),
    rom_load_unchecked("kof94_c1.rom", 0x000000, rom_length(0x200000) | NEXT_BYTE),
    rom_load_unchecked("kof94_c2.rom", 0x000001, rom_length(0x200000) | NEXT_BYTE),
    rom_load_unchecked("kof94_c3.rom", 0x400000, rom_length(0x200000) | NEXT_BYTE),
    rom_load_unchecked("kof94_c4.rom", 0x400001, rom_length(0x200000) | NEXT_BYTE),
    rom_load_unchecked("kof94_c5.rom", 0x800000, rom_length(0x200000) | NEXT_BYTE),
    rom_load_unchecked("kof94_c6.rom", 0x800001, rom_length(0x200000) | NEXT_BYTE),
    rom_load_unchecked("kof94_c7.rom", 0xc00000, rom_length(0x200000) | NEXT_BYTE),
    rom_load_unchecked("kof94_c8.rom", 0xc00001, rom_length(0x200000) | NEXT_BYTE),
    rom_end(),
};

enum class Kind : u8 { program, fix, sound, adpcm_a, delta_t, sprite, extra_program };

struct Role {
    Kind kind;
    int index; // 1-based within the kind
    auto operator<=>(const Role&) const = default;
};

struct CartFile {
    std::string name;
    u32 length = 0;
    std::string set;       // the set that holds it; empty for a file that is only named
    std::string role_text; // the role token as written in the name
};

using RoleMap = std::map<Role, CartFile>;

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The number of a token's digits after its letters, or -1; no sign, no leading zero.
int number_after(std::string_view token, size_t letters) {
    if (token.size() <= letters || token.size() > letters + 2 || token[letters] == '0') return -1;
    int n = 0;
    for (size_t i = letters; i < token.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(token[i]))) return -1;
        n = n * 10 + (token[i] - '0');
    }
    return n;
}

// Base name (leaf without its last extension) and its last token.
struct NameParts {
    std::string_view base, token;
};

NameParts parts_of(std::string_view name) {
    const size_t leaf_at = name.find_last_of("/\\");
    std::string_view leaf = leaf_at == std::string_view::npos ? name : name.substr(leaf_at + 1);
    const size_t dot = leaf.rfind('.');
    const std::string_view base = dot == std::string_view::npos ? leaf : leaf.substr(0, dot);
    const size_t sep = base.find_last_of("_-");
    return {base, sep == std::string_view::npos ? base : base.substr(sep + 1)};
}

std::optional<Role> role_of(std::string_view name) {
    std::string token(parts_of(name).token);
    for (char& c : token) c = lower(c);
    if (token == "p1") return Role{Kind::program, 1};
    if (token == "p2" || token == "sp2") return Role{Kind::program, 2};
    if (token == "px") return Role{Kind::extra_program, 1};
    if (token == "s1") return Role{Kind::fix, 1};
    if (token == "m1") return Role{Kind::sound, 1};
    if (token.starts_with('v')) {
        const int n = number_after(token, 1);
        if (n >= 1 && n <= 9) return Role{Kind::adpcm_a, n};
        if (n >= 11 && n <= 19) return Role{Kind::adpcm_a, n - 10};
        if (n >= 21 && n <= 29) return Role{Kind::delta_t, n - 20};
    }
    if (token.starts_with('c')) {
        const int n = number_after(token, 1);
        if (n >= 1) return Role{Kind::sprite, n};
    }
    return std::nullopt;
}

// The name of a sprite file's partner: the sibling's name with its role number replaced, in the extension
// too when that repeats the role.
std::string partner_name(const CartFile& sibling, int index) {
    const NameParts parts = parts_of(sibling.name);
    std::string role(1, parts.token[0]);
    role += std::to_string(index);
    const size_t token_at = static_cast<size_t>(parts.token.data() - sibling.name.data());
    const size_t base_end = static_cast<size_t>(parts.base.data() - sibling.name.data()) + parts.base.size();
    std::string name = sibling.name.substr(0, token_at) + role;
    std::string extension = sibling.name.substr(base_end);
    if (extension.size() > 1 && equal_nocase(std::string_view(extension).substr(1), parts.token))
        extension = "." + role;
    return name + extension;
}

struct SetListing {
    std::vector<std::pair<std::string, u32>> files;
};

void note_file(const char* name, u32 length, void* context) {
    static_cast<SetListing*>(context)->files.emplace_back(name, length);
}

// What the sets of a game and of its parents hold: the cartridge files by role (a clone's own file replacing
// its parent's), the length of every file by name as the loader will find it (own set first, the BIOS set
// last), and whether any cartridge set was found.
struct SetContents {
    RoleMap roles;
    std::map<std::string, u32> lengths; // by lower-case name
    bool cartridge_found = false;
};

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

SetContents collect_sets(const GameEntry& game) {
    SetContents contents;
    std::vector<const GameEntry*> chain;
    for (const GameEntry* g = &game; g; g = g->parent)
        if (g->short_name && *g->short_name) chain.push_back(g);
    // Ancestors first, so that nearer sets replace their roles.
    for (auto g = chain.rbegin(); g != chain.rend(); ++g) {
        SetListing listing;
        if (osd_rom_set_files((*g)->short_name, note_file, &listing) < 0) continue;
        std::sort(listing.files.begin(), listing.files.end());
        for (auto& [name, length] : listing.files) contents.lengths[lowered(name)] = length;
        if ((*g)->flags & GAMEFLAG_NOT_PLAYABLE) continue;
        contents.cartridge_found = true;
        RoleMap own;
        for (auto& [name, length] : listing.files) {
            const std::optional<Role> role = role_of(name);
            if (!role) continue;
            auto [at, added] = own.try_emplace(*role);
            if (!added) {
                LOG("%s: %s left out, %s has the same role\n", (*g)->short_name, name.c_str(),
                    at->second.name.c_str());
                continue;
            }
            at->second = {name, length, (*g)->short_name, std::string(parts_of(name).token)};
        }
        for (auto& [role, file] : own) contents.roles[role] = std::move(file);
    }
    return contents;
}

// A file that cannot be used, by the line that reports it.
struct FitProblem {
    bool taken = false;
};

std::map<std::string, FitProblem>& problem_pool() {
    static std::map<std::string, FitProblem> pool;
    return pool;
}

struct FittedList {
    std::array<RomModule, LIST_CAPACITY> entries{};
    std::deque<std::string> names;     // the file names that the entries point at
    std::vector<std::string> problems; // met by the last fit
};

// Notes a problem of the list's last fit; meeting it again makes it new for the callers.
void note_problem(FittedList& list, std::string text) {
    problem_pool()[text].taken = false;
    if (std::find(list.problems.begin(), list.problems.end(), text) == list.problems.end())
        list.problems.push_back(std::move(text));
}

std::string formatted(const char* format, const std::string& name, u32 a = 0, u32 b = 0) {
    char line[300];
    std::snprintf(line, sizeof line, format, name.c_str(), a, b);
    return line;
}

std::deque<FittedList>& fitted_lists() {
    static std::deque<FittedList> lists;
    return lists;
}

FittedList* list_of(const GameEntry& game) {
    for (FittedList& list : fitted_lists())
        if (game.roms == list.entries.data()) return &list;
    return nullptr;
}

// Writes a list into its storage, reporting the files that cannot be used.
class ListWriter {
  public:
    explicit ListWriter(FittedList& list) : list_(list) {
        list_.names.clear();
        list_.problems.clear();
    }

    bool failed() const { return failed_; }

    void region(u32 number, u32 length, u32 flags = 0) { push(rom_region(length, number, flags)); }

    // A file in chunks of encodable lengths; `step` region bytes per file byte.
    void file(const std::string& name, u32 offset, u32 length, u32 attributes, u32 step = LINEAR) {
        const char* kept = list_.names.emplace_back(name).c_str();
        bool first = true;
        for (u32 done = 0; done < length;) {
            const u32 rest = length - done;
            u32 e = 0;
            while ((rest >> (4 * e)) > 0xff) ++e;
            const u32 piece = (rest >> (4 * e)) << (4 * e);
            const u32 word = (e << 8 | rest >> (4 * e)) | attributes;
            const u32 at = offset + done * step;
            push(first ? rom_load_unchecked(kept, at, word) : rom_continue(at, word));
            first = false;
            done += piece;
        }
    }

    void entry(const RomModule& m) { push(m); }

    void end() {
        if (count_ >= LIST_CAPACITY) count_ = LIST_CAPACITY - 1;
        list_.entries[static_cast<size_t>(count_)] = rom_end();
    }

    void refuse(const char* format, const std::string& name, u32 a = 0, u32 b = 0) {
        note_problem(list_, formatted(format, name, a, b));
        failed_ = true;
    }

  private:
    void push(const RomModule& m) {
        if (count_ >= LIST_CAPACITY - 1) {
            if (!failed_) note_problem(list_, "ERROR: the set holds more files than a cartridge can have\n");
            failed_ = true;
            return;
        }
        list_.entries[static_cast<size_t>(count_++)] = m;
    }

    FittedList& list_;
    int count_ = 0;
    bool failed_ = false;
};

constexpr char EMPTY_FILE[] = "ERROR: %s is empty\n";
constexpr char TOO_LARGE[] = "ERROR: %s is too large for its region (%u bytes, at most %u)\n";

struct Placement {
    const CartFile* file;
    u32 offset;
    u32 attributes;
    u32 step;
    bool exchanged; // a 2 MB program whose halves change places
};

// Whether the program file has the cartridge header in its first half, as the 68000 reads the swapped words.
bool header_in_first_half(const CartFile& file) {
    if (file.set.empty()) return false;
    FakeFileHandle* f = osd_fopen(file.set.c_str(), file.name.c_str(), OSDF_ROM, 0);
    if (!f) return false;
    std::array<u8, HEADER_AT + sizeof HEADER> bytes{};
    const bool read =
        osd_file_read(f, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    osd_file_close(f);
    if (!read) return false;
    for (u32 i = 0; i + 1 < sizeof HEADER; ++i)
        if (bytes[(HEADER_AT + i) ^ 1] != static_cast<u8>(HEADER[i])) return false;
    return true;
}

// Lays files one after the other from `start`, in region bytes; the region takes its minimum size and grows
// to hold them. False after reporting a file that is empty or does not fit.
bool place(ListWriter& out, const RegionLimits& limits, std::vector<Placement>& placed, u32& end) {
    for (const Placement& p : placed) {
        const u64 span = u64{p.file->length} * p.step - (p.step - 1);
        if (p.file->length == 0) {
            out.refuse(EMPTY_FILE, p.file->name);
            return false;
        }
        if (p.offset + span > limits.maximum) {
            out.refuse(TOO_LARGE, p.file->name, p.file->length, static_cast<u32>(limits.maximum - p.offset));
            return false;
        }
        end = std::max<u32>(end, static_cast<u32>(p.offset + span));
    }
    return true;
}

void emit(ListWriter& out, const RegionLimits& limits, const std::vector<Placement>& placed, u32 end) {
    out.region(limits.number, std::max(limits.minimum, end), limits.flags);
    for (const Placement& p : placed) {
        if (p.exchanged) {
            out.file(p.file->name, BANK_AREA, BANK_AREA, p.attributes);
            // The second half goes to the start; the loader reads the file on from where it stopped.
            out.entry(rom_continue(0, rom_length(BANK_AREA) | p.attributes));
        } else {
            out.file(p.file->name, p.offset, p.file->length, p.attributes, p.step);
        }
    }
}

const char* bios_file_of(const GameEntry& game) {
    return std::strcmp(game.short_name, "irrmaze") == 0 ? "im_bios.rom" : "neo-geo.rom";
}

u32 sound_region_of(const GameEntry& game) {
    const std::string_view name = game.short_name;
    return name == "mslug3" || name == "nitd" ? 512 * KB : 256 * KB;
}

CartFile named(const GameEntry& game, const char* role, u32 length) {
    return {std::string(game.short_name) + "_" + role + ".rom", length, {}, role};
}

void program_region(ListWriter& out, const GameEntry& game, RoleMap& roles) {
    auto p1 = roles.find({Kind::program, 1});
    if (p1 == roles.end()) p1 = roles.emplace(Role{Kind::program, 1}, named(game, "p1", 1 * MB)).first;
    std::vector<Placement> placed;
    const CartFile& first = p1->second;
    const bool exchanged = first.length == 2 * MB && !header_in_first_half(first);
    placed.push_back({&first, 0, WORD_SWAPPED, LINEAR, exchanged});
    u32 end = 0;
    if (!place(out, program_limits, placed, end)) return;
    if (auto p2 = roles.find({Kind::program, 2}); p2 != roles.end()) {
        placed.push_back({&p2->second, std::max(end, BANK_AREA), WORD_SWAPPED, LINEAR, false});
        if (!place(out, program_limits, placed, end)) return;
    }
    emit(out, program_limits, placed, end);
}

// A file loaded whole at the start of its region, refused when it is empty or longer than `limit`.
void whole_file_at_start(ListWriter& out, const CartFile& f, u32 limit, u32 attributes = 0) {
    if (f.length == 0)
        out.refuse(EMPTY_FILE, f.name);
    else if (f.length > limit)
        out.refuse(TOO_LARGE, f.name, f.length, limit);
    else
        out.file(f.name, 0, f.length, attributes);
}

// Two records carry a second program file of their own, kept apart from the 68000's region and freed once
// the game has started.
bool has_extra_program(const GameEntry& game) {
    const std::string_view name = game.short_name;
    return name == "kof99" || name == "kof99n";
}

void extra_program_region(ListWriter& out, const GameEntry& game, const RoleMap& roles) {
    if (!has_extra_program(game)) return;
    out.region(EXTRA_PROGRAM, EXTRA_PROGRAM_SIZE, ROMREGION_WIDTH16 | ROMREGION_BE | ROMREGION_DISPOSE);
    auto px = roles.find({Kind::extra_program, 1});
    whole_file_at_start(out, px != roles.end() ? px->second : named(game, "px", EXTRA_PROGRAM_SIZE),
                        EXTRA_PROGRAM_SIZE, WORD_SWAPPED);
}

void fix_region(ListWriter& out, const RoleMap& roles) {
    out.region(FIX, FIX_SIZE);
    if (auto s1 = roles.find({Kind::fix, 1}); s1 != roles.end()) {
        whole_file_at_start(out, s1->second, FIX_GAME_SIZE);
    } else {
        // Cartridges without fix tiles of their own start with an empty game half.
        out.entry(rom_fill(0, rom_length(FIX_GAME_SIZE), 0));
    }
    out.file("ng-sfix.rom", FIX_GAME_SIZE, FIX_GAME_SIZE, 0);
}

void sound_program_region(ListWriter& out, const GameEntry& game, const RoleMap& roles) {
    const u32 size = sound_region_of(game);
    out.region(SOUND_PROGRAM, size);
    out.file("ng-sm1.rom", 0, SOUND_BIOS_SIZE, 0);
    auto m1 = roles.find({Kind::sound, 1});
    whole_file_at_start(out, m1 != roles.end() ? m1->second : named(game, "m1", SOUND_BIOS_SIZE), size);
}

void sample_region(ListWriter& out, const RegionLimits& limits, Kind kind, const RoleMap& roles,
                   bool always) {
    std::vector<Placement> placed;
    u32 end = 0;
    for (auto& [role, file] : roles) {
        if (role.kind != kind) continue;
        placed.push_back({&file, end, 0, LINEAR, false});
        if (!place(out, limits, placed, end)) return;
    }
    if (placed.empty() && !always) return;
    emit(out, limits, placed, end);
}

void sprite_region(ListWriter& out, const GameEntry& game, RoleMap& roles) {
    int highest = 0;
    for (auto& [role, file] : roles)
        if (role.kind == Kind::sprite) highest = std::max(highest, role.index);
    if (highest == 0) {
        roles.emplace(Role{Kind::sprite, 1}, named(game, "c1", 512 * KB));
        roles.emplace(Role{Kind::sprite, 2}, named(game, "c2", 512 * KB));
        highest = 2;
    }
    // Every pair up to the highest file is needed; an absent file is named after its partner, or after
    // the pair before it, so that the loader reports it.
    const CartFile* model = nullptr;
    for (auto& [role, file] : roles)
        if (role.kind == Kind::sprite && !model) model = &file;
    std::vector<Placement> placed;
    u32 end = 0;
    for (int first = 1; first <= highest; first += 2) {
        auto a = roles.find({Kind::sprite, first});
        auto b = roles.find({Kind::sprite, first + 1});
        const CartFile* known = a != roles.end() ? &a->second : b != roles.end() ? &b->second : model;
        const CartFile partner_model = *known;
        if (a == roles.end())
            a = roles
                    .emplace(Role{Kind::sprite, first},
                             CartFile{partner_name(partner_model, first), partner_model.length, {}, {}})
                    .first;
        if (b == roles.end())
            b = roles
                    .emplace(Role{Kind::sprite, first + 1},
                             CartFile{partner_name(partner_model, first + 1), partner_model.length, {}, {}})
                    .first;
        const u32 base = end;
        placed.push_back({&a->second, base, NEXT_BYTE, INTERLEAVED, false});
        placed.push_back({&b->second, base + 1, NEXT_BYTE, INTERLEAVED, false});
        if (!place(out, sprite_limits, placed, end)) return;
        end = base + 2 * std::max(a->second.length, b->second.length);
        model = &b->second;
    }
    emit(out, sprite_limits, placed, end);
}

void write_list(FittedList& list, const GameEntry& game, RoleMap roles, bool& failed) {
    ListWriter out(list);
    program_region(out, game, roles);
    extra_program_region(out, game, roles);
    fix_region(out, roles);
    out.region(BIOS, BIOS_SIZE, ROMREGION_WIDTH16 | ROMREGION_BE);
    out.file(bios_file_of(game), 0, BIOS_SIZE, WORD_SWAPPED);
    sound_program_region(out, game, roles);
    out.region(ZOOM_TABLE, ZOOM_TABLE_SIZE);
    out.file("ng-lo.rom", 0, ZOOM_TABLE_SIZE, 0);
    sample_region(out, adpcm_a_limits, Kind::adpcm_a, roles, true);
    sample_region(out, delta_t_limits, Kind::delta_t, roles, false);
    sprite_region(out, game, roles);
    out.end();
    failed = out.failed();
}

// The smallest cartridge, named after the game.
RoleMap smallest_cartridge(const GameEntry& game) {
    RoleMap roles;
    roles[{Kind::program, 1}] = named(game, "p1", 1 * MB);
    roles[{Kind::fix, 1}] = named(game, "s1", FIX_GAME_SIZE);
    roles[{Kind::sound, 1}] = named(game, "m1", SOUND_BIOS_SIZE);
    roles[{Kind::adpcm_a, 1}] = named(game, "v1", 512 * KB);
    roles[{Kind::sprite, 1}] = named(game, "c1", 512 * KB);
    roles[{Kind::sprite, 2}] = named(game, "c2", 512 * KB);
    return roles;
}

} // namespace

RomModule* neo_rom_list_storage(int record) {
    auto& lists = fitted_lists();
    while (static_cast<int>(lists.size()) <= record) lists.emplace_back();
    return lists[static_cast<size_t>(record)].entries.data();
}

void neo_rom_list_reset(const GameEntry& game) {
    FittedList* list = list_of(game);
    if (!list) return;
    if (std::strcmp(game.short_name, "kof94") == 0) {
        list->names.clear();
        list->problems.clear();
        std::copy(std::begin(kof94_roms), std::end(kof94_roms), list->entries.begin());
        return;
    }
    bool failed = false;
    write_list(*list, game, smallest_cartridge(game), failed);
}

int game_roms_fit(const GameEntry& game, bool quiet) {
    FittedList* list = list_of(game);
    if (!list) return 0; // a constant list
    SetContents sets = collect_sets(game);
    bool failed = false;
    if (sets.cartridge_found) {
        // A clone differs from its parent at least by its program, which its own set must hold.
        const bool clone = game.parent && !(game.parent->flags & GAMEFLAG_NOT_PLAYABLE);
        auto p1 = sets.roles.find({Kind::program, 1});
        if (clone && (p1 == sets.roles.end() || p1->second.set != game.short_name))
            sets.roles[{Kind::program, 1}] =
                named(game, "p1", p1 != sets.roles.end() ? p1->second.length : 1 * MB);
        write_list(*list, game, std::move(sets.roles), failed);
    } else {
        neo_rom_list_reset(game);
    }
    // The board's own files, wherever the loader will find them.
    for (const RomModule* region = romlist_region_first(&game); region;
         region = romlist_region_next(region)) {
        for (const RomModule* file = romlist_file_first(region); file; file = romlist_file_next(file)) {
            auto it = sets.lengths.find(lowered(file->name));
            if (it == sets.lengths.end() || role_of(file->name)) continue;
            const u32 room = region->length - file->offset;
            if (it->second == 0) {
                note_problem(*list, formatted(EMPTY_FILE, file->name));
                failed = true;
            } else if (it->second > room) {
                note_problem(*list, formatted(TOO_LARGE, file->name, it->second, room));
                failed = true;
            }
        }
    }
    if (!quiet) {
        for (const std::string& line : list->problems) std::printf("%s", line.c_str());
        // These lines are the run's ROM report: no second line follows them.
        if (failed) common_state().startup_message_shown = 1;
    }
    return failed ? 1 : 0;
}

int game_roms_problems(const GameEntry& game, std::vector<std::string>& untaken) {
    const FittedList* list = list_of(game);
    if (!list) return 0;
    for (const std::string& line : list->problems) {
        FitProblem& problem = problem_pool()[line];
        if (!problem.taken) untaken.push_back(line);
        problem.taken = true;
    }
    return static_cast<int>(list->problems.size());
}
