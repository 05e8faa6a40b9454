// WAV sample sets: mono PCM files of 8 or 16 bits, read whole and checked before a sample is built.
#include "core/samples.h"

#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "base/byte_reader.h"
#include "core/osd.h"
#include "core/run_options.h"

namespace {

constexpr u16 WAVE_FORMAT_PCM = 1;
constexpr u32 FMT_MIN_LENGTH = 16;

// Walks the chunks from the reader's position to the one with the given id; on success the reader stands at
// its data and its length is returned. The walk stops at the RIFF length and at the end of the file.
bool find_chunk(ByteReader& reader, u64& position, u64 riff_length, std::string_view id, u32& length) {
    while (position < riff_length) {
        std::string_view chunk = reader.text(4);
        length = reader.le32();
        if (!reader.ok()) return false;
        position += 8;
        if (!reader.has(length)) return false;
        if (chunk == id) return true;
        u64 padded = u64{length} + (length & 1);
        reader.skip(std::min<u64>(padded, reader.remaining()));
        position += padded;
    }
    return false;
}

} // namespace

std::unique_ptr<SampleData> sample_read_wav(FakeFileHandle* file) {
    int size = osd_file_size(file);
    if (size < 12) return nullptr;
    std::vector<u8> bytes(static_cast<size_t>(size));
    osd_file_seek(file, 0, 0);
    if (osd_file_read(file, bytes.data(), size) != size) return nullptr;
    ByteReader reader(bytes);
    if (reader.text(4) != "RIFF") return nullptr;
    u64 riff_length = reader.le32();
    if (reader.text(4) != "WAVE") return nullptr;
    u64 position = 12;

    u32 length = 0;
    if (!find_chunk(reader, position, riff_length, "fmt ", length) || length < FMT_MIN_LENGTH) return nullptr;
    u16 format = reader.le16();
    u16 channels = reader.le16();
    u32 frequency = reader.le32();
    reader.skip(6);
    u16 bits = reader.le16();
    if (format != WAVE_FORMAT_PCM || channels != 1 || (bits != 8 && bits != 16)) return nullptr;
    u64 rest = u64{length} - FMT_MIN_LENGTH + (length & 1);
    reader.skip(std::min<u64>(rest, reader.remaining()));
    position += u64{length} + (length & 1);

    if (!find_chunk(reader, position, riff_length, "data", length)) return nullptr;
    auto sample = std::unique_ptr<SampleData>(new (std::nothrow) SampleData);
    if (!sample) return nullptr;
    sample->length = length;
    sample->frequency = frequency;
    sample->resolution = bits;
    auto data = reader.bytes(length);
    sample->data.assign(data.begin(), data.end());
    // 8-bit WAV data is unsigned; the mixer takes signed samples.
    if (bits == 8)
        for (u8& b : sample->data) b ^= 0x80;
    return sample;
}

std::unique_ptr<SampleSet> sample_set_load(const char* const* names, const char* game) {
    if (!run_options.use_samples || !names || !names[0]) return nullptr;
    const char* shared = nullptr;
    if (names[0][0] == '*') shared = names++[0] + 1;
    auto set = std::unique_ptr<SampleSet>(new (std::nothrow) SampleSet);
    if (!set) return nullptr;
    for (; *names; ++names) {
        const char* name = *names;
        std::unique_ptr<SampleData>& sample = set->samples.emplace_back();
        if (!*name) continue;
        FakeFileHandle* file = osd_fopen(game, name, OSDF_SAMPLE, 0);
        if (!file && shared) file = osd_fopen(shared, name, OSDF_SAMPLE, 0);
        if (!file) continue;
        sample = sample_read_wav(file);
        osd_file_close(file);
    }
    return set;
}

void sample_set_free(std::unique_ptr<SampleSet>& set) { set.reset(); }
