// The host file layer: file types and their forms, the ROM and sample search paths with their existence
// cache, set location, CRC look-up, the handle operations and the path helpers.
#include "host/file_layer.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <set>
#include <unordered_map>

#include "base/log.h"
#include "base/text.h"
#include "core/frame_step.h"
#include "core/rom/zip.h"
#include "host/platform/console_key.h"
#include "host/platform/replacement_file.h"
#include "host/set_files.h"

namespace fs = std::filesystem;

namespace {

struct StatCacheEntry {
    std::string path; // empty while unused
    int result = -1;
    PathStat stat;
    std::string resolved; // the name found, which may differ from path in letter case
};

// One form of a set that exists (a directory or an archive), with the path entry that holds it.
struct SetForm {
    std::string path;
    bool archive;
};

struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};

// A private copy of a search-path option, cut into its entries in place.
struct PathText {
    std::unique_ptr<char, FreeDeleter> text;
    size_t capacity = 0;
};

struct FileLayer {
    FileLayerSettings settings;
    HeapArray<const char*> rom_paths, sample_paths; // pieces of the private copies below
    PathText rom_text, sample_text;
    bool rom_split_due = true, sample_split_due = true;
    std::list<StatCacheEntry> cache; // most recently used first; created at the first split of the ROM path
    std::unordered_map<std::string, std::list<StatCacheEntry>::iterator> cache_index; // by path
    // The names in each path entry, read once, and the forms of each set looked up so far, in path order:
    // a set is searched for along the path once, until the path changes.
    std::unordered_map<std::string, std::map<std::string, std::vector<std::pair<std::string, PathStat>>>>
        entry_names; // by entry, then by lower-case name
    std::map<std::string, std::vector<SetForm>> rom_sets, sample_sets;
    std::string locate_name;
    size_t locate_last = 0; // 1-based index of the last hit, 0 after a miss
    // Files that exist and could not be read. Each was named on the console once; none is written over in
    // this run, since what it holds is unknown rather than absent.
    std::set<std::string> unreadable, refusals_reported;
    bool last_open_unreadable = false; // the last osd_fopen met one of them
};

FileLayer& layer() {
    static FileLayer l;
    return l;
}

struct Hooks {
    FileLayerOpener open = std::fopen;
};

Hooks& hooks() {
    static Hooks h;
    return h;
}

// "No such file" in any of its forms: the file, or a directory on its way, is not there.
bool absent(int error) { return error == ENOENT || error == ENOTDIR; }

void report_unreadable(const std::string& path, const std::string& reason) {
    layer().last_open_unreadable = true;
    if (!layer().unreadable.insert(path).second) return;
    LOG("%s could not be read: %s\n", path.c_str(), reason.c_str());
    std::fprintf(stderr, "error: %s could not be read: %s\n", path.c_str(), reason.c_str());
}

// A write of a file that could not be read is refused; the refusal is named once.
bool write_refused_for(const std::string& path) {
    FileLayer& l = layer();
    if (!l.unreadable.count(path)) return false;
    if (l.refusals_reported.insert(path).second) {
        LOG("%s is kept as it was: it could not be read\n", path.c_str());
        std::fprintf(stderr, "error: %s is kept as it was: it could not be read\n", path.c_str());
    }
    return true;
}

// A new copy of text[0, length) in a block of the layer's allocator; an empty text after the message when
// the block cannot be had.
std::string copy_or_report(const char* text, size_t length, const char* failure) {
    char* block = static_cast<char*>(heap_allocate(nullptr, length + 1));
    if (!block) {
        std::fputs(failure, stderr);
        return {};
    }
    std::memcpy(block, text, length);
    std::string copy(block, length);
    std::free(block);
    return copy;
}

int stat_now(const std::string& path, PathStat* out) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::exists(st)) return -1;
    PathStat s;
    s.directory = fs::is_directory(st);
    s.regular = fs::is_regular_file(st);
    if (s.regular) s.size = fs::file_size(path, ec);
    if (out) *out = s;
    return 0;
}

// The path itself when it exists; else a name in its directory equal to its last element without regard to
// case. Returns the name found (empty when none) and fills out.
std::string resolve_now(const std::string& path, PathStat* out) {
    if (stat_now(path, out) == 0) return path;
    const fs::path p(path);
    const std::string leaf = p.filename().string();
    const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!equal_nocase(it->path().filename().string(), leaf)) continue;
        const std::string found =
            p.has_parent_path() ? (dir / it->path().filename()).string() : it->path().filename().string();
        if (stat_now(found, out) == 0) return found;
    }
    return {};
}

// resolve_now through the existence cache.
std::string resolve_cached(const std::string& path, PathStat* out) {
    auto& cache = layer().cache;
    auto& index = layer().cache_index;
    if (cache.empty() || path.empty()) return resolve_now(path, out);
    auto found = index.find(path);
    std::list<StatCacheEntry>::iterator hit;
    if (found != index.end()) {
        hit = found->second;
    } else {
        hit = std::prev(cache.end());
        if (!hit->path.empty()) index.erase(hit->path);
        hit->path = path;
        hit->resolved = resolve_now(path, &hit->stat);
        hit->result = hit->resolved.empty() ? -1 : 0;
        index[path] = hit;
    }
    cache.splice(cache.begin(), cache, hit);
    if (hit->result == 0 && out) *out = hit->stat;
    return hit->resolved;
}

void split_paths() {
    if (layer().rom_split_due) decompose_rom_path();
    if (layer().sample_split_due) decompose_sample_path();
}

// An empty directory is the working directory.
std::string join(const std::string& dir, const std::string& name) {
    return dir.empty() ? name : dir + "/" + name;
}

// What an opening finds, before it is moved into the handle that osd_fopen allocated.
using Found = std::optional<FakeFileHandle>;

Found loaded_handle(FileBlock data) {
    Found h(std::in_place);
    h->kind = FILE_KIND_LOADED;
    h->file_data = std::move(data);
    return h;
}

Found member_handle(HeapArray<u8> data) {
    Found h(std::in_place);
    h->kind = FILE_KIND_MEMBER;
    h->member_data = std::move(data);
    return h;
}

// Opens a plain file for reading. A file that is not there gives null in silence; one that is there and
// cannot be read (no permission, a directory in its place, a failing disk) is reported and remembered.
FILE* open_regular(const std::string& path, const char* mode) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) {
        if (ec && !absent(ec.value())) report_unreadable(path, ec.message());
        return nullptr;
    }
    if (!fs::is_regular_file(st)) {
        report_unreadable(path, fs::is_directory(st) ? std::strerror(EISDIR) : "not a regular file");
        return nullptr;
    }
    errno = 0;
    FILE* f = hooks().open(path.c_str(), mode);
    if (!f && !absent(errno)) report_unreadable(path, std::strerror(errno ? errno : EIO));
    return f;
}

Found stream_handle(FILE* f, const std::string& path) {
    Found h(std::in_place);
    h->file.reset(f);
    h->path = path;
    return h;
}

Found stream_handle_or_null(const std::string& path, const char* mode) {
    FILE* f = open_regular(path, mode);
    return f ? stream_handle(f, path) : std::nullopt;
}

// A file that could not be saved is named with the reason in the log and on the console: the run goes on,
// and the earlier file stays as it was.
void report_unsaved(const std::string& path, const char* what, const std::string& reason) {
    LOG("%s %s: %s\n", path.c_str(), what, reason.c_str());
    std::fprintf(stderr, "error: %s %s: %s\n", path.c_str(), what, reason.c_str());
}

// Writing goes to a temporary file beside the target, which takes the target's name when the handle closes
// after every write succeeded: a failed write never destroys the file it would have replaced. Appending
// starts the temporary file with a copy of the present one.
Found open_for_write(const std::string& path, bool append, std::string& error) {
    PathStat st;
    if (stat_now(path, &st) == 0 && !st.regular) {
        error = "not a regular file";
        return std::nullopt;
    }
    ReplacementTarget where;
    FILE* f = replacement_open(path, append, where, error);
    if (!f) return std::nullopt;
    auto h = stream_handle(f, path);
    h->replacing = true;
    h->replacement = std::move(where);
    return h;
}

// The last try of a write: the directory is made first, and a file that still cannot be made is reported.
Found create_in(const std::string& dir, const std::string& path, bool append) {
    if (write_refused_for(path)) return std::nullopt;
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    std::string error;
    auto h = open_for_write(path, append, error);
    if (!h) report_unsaved(path, "could not be created", ec ? ec.message() : error);
    return h;
}

// Whole ROM file of a set directory, found with or without letter case.
Found load_whole(const std::string& dir, const char* name) {
    const std::string path = resolve_now(join(dir, name), nullptr);
    if (path.empty()) return std::nullopt;
    FileBlock data;
    u32 length, crc;
    if (load_file_crc(path.c_str(), &data, length, crc) != 0) return std::nullopt;
    auto h = loaded_handle(std::move(data));
    h->crc = crc;
    h->path = path;
    return h;
}

Found load_member(const std::string& zip, const char* name, bool with_crc) {
    PathStat st;
    if (stat_now(zip, &st) != 0 || !st.regular) return std::nullopt;
    HeapArray<u8> data;
    u32 crc = 0; // the reader has checked the data against it
    if (load_zipped_file(zip.c_str(), name, data, &crc) != 0) return std::nullopt;
    auto h = member_handle(std::move(data));
    if (with_crc) h->crc = crc;
    h->path = zip + "/" + name;
    return h;
}

// Visits the forms of a game's set that exist, per path entry in order: the set as a directory, as an
// archive, as a directory named like an archive, as a ".zif" directory. The visit returns true to stop the
// search.
std::string lower_case(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The path of `name` in a path entry, the name equal to it first, else one equal without regard to case;
// empty when the entry holds none.
std::string find_in_entry(const std::string& entry, const std::string& name, PathStat* out) {
    auto [names, added] = layer().entry_names.try_emplace(entry);
    if (added) {
        std::error_code ec;
        for (fs::directory_iterator it(entry, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string leaf = it->path().filename().string();
            PathStat st;
            if (stat_now(join(entry, leaf), &st) == 0) names->second[lower_case(leaf)].emplace_back(leaf, st);
        }
    }
    const auto same = names->second.find(lower_case(name));
    if (same == names->second.end()) return {};
    const auto* pick = &same->second.front();
    for (const auto& candidate : same->second)
        if (candidate.first == name) pick = &candidate;
    if (out) *out = pick->second;
    return join(entry, pick->first);
}

const std::vector<SetForm>& set_forms(const HeapArray<const char*>& paths, const char* game) {
    FileLayer& l = layer();
    auto& known = &paths == &l.rom_paths ? l.rom_sets : l.sample_sets;
    auto [at, added] = known.try_emplace(game);
    if (!added) return at->second;
    for (const char* entry : paths) {
        for (const char* suffix : {"", ".zip", ".zif"}) {
            PathStat st;
            const std::string set = find_in_entry(entry, std::string(game) + suffix, &st);
            if (set.empty()) continue;
            const bool archive = st.regular && std::strcmp(suffix, ".zip") == 0;
            if (archive || st.directory) at->second.push_back({set, archive});
        }
    }
    return at->second;
}

template <typename Visit>
void for_each_set_form(const HeapArray<const char*>& paths, const char* game, Visit visit) {
    for (const SetForm& form : set_forms(paths, game))
        if (visit(form.path, form.archive)) return;
}

// A file of a ROM or sample set, in the first form of the set that holds it.
Found open_set_file(const HeapArray<const char*>& paths, const char* game, const char* name, bool stream) {
    Found h;
    for_each_set_form(paths, game, [&](const std::string& set, bool archive) {
        if (archive) {
            h = load_member(set, name, true);
        } else if (stream) {
            const std::string path = resolve_now(join(set, name), nullptr);
            if (FILE* f = path.empty() ? nullptr : open_regular(path, "rb")) h = stream_handle(f, path);
        } else {
            h = load_whole(set, name);
        }
        return h.has_value();
    });
    return h;
}

// A file of a directory option: "dir/file", then "dir.zip/file" and "dir.zif/file". When nothing opens for
// writing, the directory is created and the first form used.
Found open_in_directory(const std::string& dir, const std::string& file, bool write,
                        const char* read_mode = "rb") {
    std::vector<std::string> forms{join(dir, file)};
    if (!dir.empty()) forms.insert(forms.end(), {join(dir + ".zip", file), join(dir + ".zif", file)});
    for (const std::string& path : forms) {
        std::string error;
        if (write) {
            // A form that could not be read is where the file lies; nothing else may take its place.
            if (write_refused_for(path)) return std::nullopt;
            if (auto h = open_for_write(path, false, error)) return h;
        } else if (FILE* f = open_regular(path, read_mode)) {
            return stream_handle(f, path);
        }
    }
    return write ? create_in(dir, forms[0], false) : std::nullopt;
}

Found open_artwork(const char* game, const char* name) {
    const std::string& dir = layer().settings.artwork_directory;
    if (auto h = open_in_directory(dir, name, false)) return h;
    std::string archive = join(dir, name);
    const size_t dot = archive.rfind('.');
    const size_t sep = archive.find_last_of("/\\:");
    archive = (dot != std::string::npos && (sep == std::string::npos || dot > sep) ? archive.substr(0, dot)
                                                                                   : archive) +
              ".zip";
    if (auto h = load_member(archive, name, false)) return h;
    return game ? load_member(join(dir, std::string(game) + ".zip"), name, false) : std::nullopt;
}

bool write_refused(int type) {
    switch (type) {
    case OSDF_ROM:
    case OSDF_SAMPLE:
    case OSDF_HISCORE_LIST:
    case OSDF_ARTWORK:
    case OSDF_INFO_DB:
    case OSDF_LANGUAGE: return true;
    default: return false;
    }
}

Found open_by_type(const char* game, const char* name, int type, bool write) {
    const FileLayerSettings& s = layer().settings;
    const std::string g = game ? game : "";
    const char* n = name ? name : "";
    switch (type) {
    case OSDF_ROM: return open_set_file(layer().rom_paths, g.c_str(), n, false);
    case OSDF_SAMPLE: return open_set_file(layer().sample_paths, g.c_str(), n, true);
    case OSDF_NVRAM: return open_in_directory(s.nvram_directory, g + ".nv", write);
    case OSDF_HISCORE:
        if (!hiscore_file_allowed()) return std::nullopt;
        return open_in_directory(s.hiscore_directory, g + ".hi", write);
    case OSDF_HISCORE_LIST: return stream_handle_or_null(n, "r");
    case OSDF_CONFIG: return open_in_directory(s.cfg_directory, g + ".cfg", write);
    case OSDF_INPUT_LOG: {
        // A recording named by an absolute path is that file; any other name lies in the input directory.
        if (g[0] == '/') {
            const std::string path = g + ".inp";
            return write ? create_in({}, path, false) : stream_handle_or_null(path, "rb");
        }
        if (auto h = open_in_directory(s.input_directory, g + ".inp", write)) return h;
        if (write) return std::nullopt;
        return load_member(join(s.input_directory, g + ".zip"), (g + ".inp").c_str(), false);
    }
    case OSDF_STATE: {
        // Every position has a file of its own.
        const std::string file = *n ? g + "-" + n[0] + ".sta" : g + ".sta";
        return open_in_directory(s.state_directory, file, write);
    }
    case OSDF_ARTWORK: return open_artwork(game, n);
    case OSDF_MEMCARD: {
        if (!write) {
            FILE* f = open_regular(join(s.memcard_directory, n), "rb");
            return f ? stream_handle(f, join(s.memcard_directory, n)) : std::nullopt;
        }
        return create_in(s.memcard_directory, join(s.memcard_directory, n), false);
    }
    case OSDF_SNAPSHOT:
        return create_in(s.snapshot_directory, join(s.snapshot_directory, std::string(n) + ".png"), false);
    case OSDF_INFO_DB: return stream_handle_or_null(n, "rb");
    case OSDF_CHEAT:
        // Cheat files are opened by the name given: read, or appended to when cheats are saved.
        if (write) return create_in({}, n, true);
        return stream_handle_or_null(n, "r");
    case OSDF_LANGUAGE: {
        const std::string path = std::string(n) + ".lng";
        FILE* f = open_regular(path, "r");
        LOG("fopen %s = %08x\n", path.c_str(), static_cast<unsigned>(reinterpret_cast<uintptr_t>(f)));
        return f ? stream_handle(f, path) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

void swap_pairs(void* buffer, int length) {
    u8* p = static_cast<u8*>(buffer);
    for (int i = 0; i + 1 < length; i += 2) std::swap(p[i], p[i + 1]);
}

// Copies an option's text into the list's private buffer, grown to fit, and makes each piece of it between
// ";" an entry (empty pieces vanish); a first text, when not empty, goes ahead of them as an entry of its
// own. The process ends when the copy cannot be had: every search after it would look in the wrong places.
// When the list cannot grow, the pieces that do not fit are left out.
void split_into(PathText& buffer, const std::string& first, const std::string& option,
                HeapArray<const char*>& entries, const char* failure) {
    entries.clear();
    const size_t need = first.size() + 1 + option.size() + 1;
    if (buffer.capacity < need) {
        char* grown = static_cast<char*>(heap_allocate(buffer.text.get(), need));
        if (!grown) {
            LOG("%s", failure);
            // abort leaves buffered streams unwritten, and the log's reason with them.
            std::fflush(nullptr);
            std::abort();
        }
        (void)buffer.text.release(); // realloc has freed or kept it
        buffer.text.reset(grown);
        buffer.capacity = need;
    }
    char* text = buffer.text.get();
    std::memcpy(text, first.c_str(), first.size() + 1);
    char* pieces = text + first.size() + 1;
    std::memcpy(pieces, option.c_str(), option.size() + 1);
    if (!first.empty() && !entries.push_back(text)) return;
    char* rest = nullptr;
    for (char* piece = strtok_r(pieces, ";", &rest); piece; piece = strtok_r(nullptr, ";", &rest)) {
        if (!entries.push_back(piece)) {
            LOG("%s: the search path's entries from %s on are left out\n", option.c_str(), piece);
            return;
        }
    }
}

} // namespace

void file_layer_set_opener(FileLayerOpener opener) { hooks().open = opener ? opener : std::fopen; }

FileLayerSettings& file_layer_settings() { return layer().settings; }

void rompath_option_changed() { layer().rom_split_due = true; }
void samplepath_option_changed() { layer().sample_split_due = true; }

void file_layer_reset() {
    FileLayer& l = layer();
    l.rom_paths.clear();
    l.sample_paths.clear();
    l.rom_split_due = l.sample_split_due = true;
    l.cache.clear();
    l.cache_index.clear();
    l.entry_names.clear();
    l.rom_sets.clear();
    l.sample_sets.clear();
    l.locate_name.clear();
    l.locate_last = 0;
    l.rom_text = {};
    l.sample_text = {};
    l.unreadable.clear();
    l.refusals_reported.clear();
    zip_cache_clear();
}

void decompose_rom_path() {
    FileLayer& l = layer();
    l.rom_split_due = false;
    split_into(l.rom_text, l.settings.game_directory, l.settings.rompath, l.rom_paths,
               "decompose_rom_path: failed to malloc!\n");
    if (l.cache.empty()) l.cache.resize((l.rom_paths.size() + 1) * 6);
    l.entry_names.clear();
    l.rom_sets.clear();
}

void decompose_sample_path() {
    FileLayer& l = layer();
    l.sample_split_due = false;
    l.entry_names.clear();
    l.sample_sets.clear();
    split_into(l.sample_text, {}, l.settings.samplepath, l.sample_paths,
               "decompose_sample_path: failed to malloc!\n");
}

std::vector<std::string> rom_path_entries() {
    split_paths();
    return {layer().rom_paths.begin(), layer().rom_paths.end()};
}

int osd_stat_cached(const char* path, PathStat* out) { return resolve_cached(path, out).empty() ? -1 : 0; }

const char* osd_cheat_file_list() { return file_layer_settings().cheat_file.c_str(); }
const char* osd_history_file() { return file_layer_settings().history_file.c_str(); }
const char* osd_vorninfo_file() { return file_layer_settings().vorninfo_file.c_str(); }

FakeFileHandle* osd_fopen(const char* game, const char* name, int type, int write) {
    split_paths();
    layer().last_open_unreadable = false;
    if (type < OSDF_ROM || type > OSDF_LANGUAGE) {
        LOG("osd_fopen(): unknown filetype %02x\n", type);
        return nullptr;
    }
    if (write && write_refused(type)) {
        LOG("osd_fopen: type %02x write not supported\n", type);
        return nullptr;
    }
    if (!write && type == OSDF_SNAPSHOT) {
        LOG("osd_fopen: type %02x read not supported\n", type);
        return nullptr;
    }
    std::unique_ptr<FakeFileHandle> h(new (std::nothrow) FakeFileHandle);
    if (!h) {
        LOG("osd_fopen: failed to malloc FakeFileHandle!\n");
        return nullptr;
    }
    Found found = open_by_type(game, name, type, write != 0);
    if (!found) return nullptr;
    *h = std::move(*found);
    return h.release();
}

int osd_file_read(FakeFileHandle* h, void* buffer, int length) {
    if (!h || length <= 0) return 0;
    if (h->file) return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(length), h->file.get()));
    const std::span<const u8> data = h->data();
    if (h->offset >= data.size()) return 0;
    const u32 n = std::min<u32>(static_cast<u32>(length), static_cast<u32>(data.size()) - h->offset);
    std::memcpy(buffer, data.data() + h->offset, n);
    h->offset += n;
    return static_cast<int>(n);
}

int osd_file_write(FakeFileHandle* h, const void* data, int length) {
    if (!h || !h->file || length <= 0) return 0;
    errno = 0;
    const size_t n = std::fwrite(data, 1, static_cast<size_t>(length), h->file.get());
    if (n != static_cast<size_t>(length) && !h->write_failed) {
        h->write_failed = true;
        h->write_error = std::strerror(errno ? errno : EIO);
    }
    return static_cast<int>(n);
}

int osd_file_read_swapped(FakeFileHandle* h, void* buffer, int length) {
    const int n = osd_file_read(h, buffer, length);
    swap_pairs(buffer, length);
    return n;
}

int osd_file_write_swapped(FakeFileHandle* h, void* data, int length) {
    swap_pairs(data, length);
    const int n = osd_file_write(h, data, length);
    swap_pairs(data, length);
    return n;
}

int osd_file_read_strided(FakeFileHandle* h, void* buffer, int count, int step) {
    if (!h || count <= 0) return 0;
    u8* out = static_cast<u8*>(buffer);
    u8 piece[4096];
    int done = 0;
    while (done < count) {
        const int n = osd_file_read(h, piece, std::min<int>(count - done, sizeof piece));
        if (n <= 0) break;
        for (int i = 0; i < n; ++i) out[static_cast<size_t>(done + i) * step] = piece[i];
        done += n;
    }
    return done;
}

int osd_file_seek(FakeFileHandle* h, int offset, int origin) {
    if (!h) return -1;
    if (h->file) return std::fseek(h->file.get(), offset, origin);
    const s64 base = origin == 0   ? 0
                     : origin == 1 ? s64{h->offset}
                     : origin == 2 ? s64(h->data().size())
                                   : -1;
    if (base >= 0) h->offset = static_cast<u32>(std::clamp<s64>(base + offset, 0, 0xffffffff));
    return 0;
}

int osd_file_close(FakeFileHandle* h) {
    if (!h || !h->file) {
        delete h;
        return 0;
    }
    std::unique_ptr<FakeFileHandle> owned(h);
    if (!h->replacing) return std::fclose(h->file.release()) == 0 ? 0 : -1;
    if (h->write_failed) {
        replacement_abandon(h->file.release(), h->replacement);
        report_unsaved(h->path, "could not be written", h->write_error);
        return -1;
    }
    std::string error;
    if (replacement_commit(h->file.release(), h->replacement, error)) return 0;
    report_unsaved(h->path, "could not be written", error);
    return -1;
}

void osd_file_discard(FakeFileHandle* h) {
    if (h && h->replacing && h->file) {
        replacement_abandon(h->file.release(), h->replacement);
        delete h;
        return;
    }
    osd_file_close(h);
}

int osd_file_size(FakeFileHandle* h) {
    if (!h) return 0;
    if (!h->file) return static_cast<int>(h->data().size());
    const long here = std::ftell(h->file.get());
    std::fseek(h->file.get(), 0, SEEK_END);
    const long size = std::ftell(h->file.get());
    std::fseek(h->file.get(), here, SEEK_SET);
    return static_cast<int>(size);
}

u32 osd_file_crc(FakeFileHandle* h) { return h ? h->crc : 0; }
int osd_file_getc(FakeFileHandle* h) { return h && h->file ? std::fgetc(h->file.get()) : -1; }
int osd_file_ungetc(int c, FakeFileHandle* h) { return h && h->file ? std::ungetc(c, h->file.get()) : -1; }
char* osd_file_gets(char* buffer, int size, FakeFileHandle* h) {
    return h && h->file ? std::fgets(buffer, size, h->file.get()) : nullptr;
}
int osd_file_eof(FakeFileHandle* h) { return h && h->file ? std::feof(h->file.get()) : 1; }
int osd_file_tell(FakeFileHandle* h) {
    return h && h->file ? static_cast<int>(std::ftell(h->file.get())) : -1;
}

int osd_fopen_unreadable() { return layer().last_open_unreadable ? 1 : 0; }

int osd_locate_set(const char* name, int type) {
    split_paths();
    FileLayer& l = layer();
    if (type == OSDF_SNAPSHOT) {
        // The snapshot saver asks whether a name is taken: any entry of that name is, whether it is a file
        // that may not be read, a folder or a link to nothing.
        if (!name) return 0;
        std::error_code ec;
        const fs::path path = join(l.settings.snapshot_directory, std::string(name) + ".png");
        return fs::exists(fs::symlink_status(path, ec)) ? 1 : 0;
    }
    if (type != OSDF_ROM && type != OSDF_SAMPLE) return 0;
    const auto& paths = type == OSDF_ROM ? l.rom_paths : l.sample_paths;
    size_t first = 0;
    // A search without a name goes on with the last name given, in the entries after the last hit of
    // whichever list is asked.
    if (name) {
        l.locate_name = name;
    } else {
        if (l.locate_last == 0) return 0;
        first = l.locate_last;
    }
    l.locate_last = 0;
    for (size_t i = first; i < paths.size(); ++i) {
        for (const char* suffix : {"", ".zip", ".zif"}) {
            if (!find_in_entry(paths[i], l.locate_name + suffix, nullptr).empty()) {
                l.locate_last = i + 1;
                return static_cast<int>(i + 1);
            }
        }
    }
    return 0;
}

int osd_rom_set_files(const char* game, OsdSetFileFn each, void* context) {
    if (!game || !*game) return -1;
    split_paths();
    SetFileNames names(each, context);
    bool found = false;
    for_each_set_form(layer().rom_paths, game, [&](const std::string& set, bool archive) {
        if (archive) {
            found = names.add_archive(set.c_str()) || found;
            return false;
        }
        found = true;
        std::error_code ec;
        for (fs::directory_iterator it(set, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code size_ec;
            if (!it->is_regular_file(size_ec)) continue;
            const u64 size = it->file_size(size_ec);
            if (!size_ec) names.add(it->path().filename().string(), size);
        }
        return false;
    });
    return found ? names.count() : -1;
}

int read_file_crc(std::FILE* f, FileBlock* data, u32& length, u32& crc) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(f);
    if (size < 0 || size > 0xffffffffL || std::fseek(f, 0, SEEK_SET) != 0) return -1;
    FileBlock buffer;
    buffer.length = static_cast<size_t>(size);
    if (size > 0) {
        buffer.bytes.reset(static_cast<u8*>(heap_allocate(nullptr, buffer.length)));
        if (!buffer.bytes) {
            LOG("load_file_crc: no memory for %ld bytes\n", size);
            return -1;
        }
        if (std::fread(buffer.bytes.get(), 1, buffer.length, f) != buffer.length) return -1;
    }
    length = static_cast<u32>(size);
    crc = static_cast<u32>(crc32(0, buffer.bytes.get(), static_cast<uInt>(buffer.length)));
    if (data) *data = std::move(buffer);
    return 0;
}

int load_file_crc(const char* path, FileBlock* data, u32& length, u32& crc) {
    FILE* f = open_regular(path, "rb");
    if (!f) return -1;
    FilePtr file(f);
    return read_file_crc(f, data, length, crc);
}

int osd_rom_crc_lookup(const char* game, const char* name, u32& length, u32& crc) {
    split_paths();
    bool found = false;
    for_each_set_form(layer().rom_paths, game, [&](const std::string& set, bool archive) {
        if (archive) {
            u32 l = 0, c = crc;
            if (zip_member_info(set.c_str(), name, l, c) != 0) return false;
            length = l, crc = c;
            return found = true;
        }
        const std::string path = resolve_now(join(set, name), nullptr);
        return found = !path.empty() && load_file_crc(path.c_str(), nullptr, length, crc) == 0;
    });
    return found ? 0 : -1;
}

const char* osd_leafname(const char* path) {
    if (!path) return nullptr;
    const char* leaf = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':') leaf = p + 1;
    return leaf;
}

std::string osd_dirname(const char* path) {
    if (!path) return {};
    return copy_or_report(path, static_cast<size_t>(osd_leafname(path) - path),
                          "error: malloc failed in osd_dirname\n");
}

std::string osd_newname(const char* name) {
    if (!name) return {};
    const char* leaf = osd_leafname(name);
    const char* dot = std::strchr(leaf, '.');
    return copy_or_report(name, dot ? static_cast<size_t>(dot - name) : std::strlen(name),
                          "error: malloc failed in osd_newname\n");
}

int osd_loading_progress(const char* name) {
    if (name)
        std::printf("loading %-12s\r", name);
    else
        std::printf("                    \r");
    std::fflush(stdout);
    return 0;
}

// Control-C at the prompt abandons the run; any other key, or no terminal to read, goes on.
int osd_console_key_wait() { return console_key_wait(0) == ConsoleKey::control_c ? 1 : 0; }
