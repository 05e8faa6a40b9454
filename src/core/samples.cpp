// WAV sample sets: mono PCM files of 8 or 16 bits, read whole and checked before a sample is built.
#include "core/samples.h"

#include <cstring>
#include <new>
#include <string_view>

#include "base/byte_reader.h"
#include "core/osd.h"
#include "core/run_options.h"

namespace {

constexpr u16 WAVE_FORMAT_PCM = 1;
constexpr u32 FMT_MIN_LENGTH = 16;
constexpr u32 CHUNK_HEADER = 8;

// The file is walked chunk by chunk through the file layer; only the sample data is held whole, in a block
// sized from a data chunk that lies inside the file, so a large file costs nothing before its header passed.
struct WavFile {
    FakeFileHandle* file;
    u64 size;

    bool read(u64 at, void* buffer, u32 length) const {
        if (at + length > size || osd_file_seek(file, static_cast<int>(at), 0) != 0) return false;
        return osd_file_read(file, buffer, static_cast<int>(length)) == static_cast<int>(length);
    }
};

// Walks the chunks from `position` to the one with the given id; on success `position` is at its data and its
// length is returned. The walk stops at the RIFF length and at the end of the file.
bool find_chunk(const WavFile& wav, u64& position, u64 riff_length, std::string_view id, u32& length) {
    while (position < riff_length) {
        u8 header[CHUNK_HEADER];
        if (!wav.read(position, header, CHUNK_HEADER)) return false;
        ByteReader reader(header);
        std::string_view chunk = reader.text(4);
        length = reader.le32();
        position += CHUNK_HEADER;
        if (position + length > wav.size) return false;
        if (chunk == id) return true;
        position += u64{length} + (length & 1);
    }
    return false;
}

} // namespace

std::unique_ptr<SampleData> sample_read_wav(FakeFileHandle* file) {
    const int size = osd_file_size(file);
    if (size < 12) return nullptr;
    const WavFile wav{file, static_cast<u64>(size)};
    u8 riff[12];
    if (!wav.read(0, riff, sizeof riff)) return nullptr;
    ByteReader header(riff);
    if (header.text(4) != "RIFF") return nullptr;
    u64 riff_length = header.le32();
    if (header.text(4) != "WAVE") return nullptr;
    u64 position = 12;

    u32 length = 0;
    if (!find_chunk(wav, position, riff_length, "fmt ", length) || length < FMT_MIN_LENGTH) return nullptr;
    u8 fmt[FMT_MIN_LENGTH];
    if (!wav.read(position, fmt, FMT_MIN_LENGTH)) return nullptr;
    ByteReader reader(fmt);
    u16 format = reader.le16();
    u16 channels = reader.le16();
    u32 frequency = reader.le32();
    reader.skip(6);
    u16 bits = reader.le16();
    if (format != WAVE_FORMAT_PCM || channels != 1 || (bits != 8 && bits != 16)) return nullptr;
    position += u64{length} + (length & 1);

    if (!find_chunk(wav, position, riff_length, "data", length)) return nullptr;
    auto sample = std::unique_ptr<SampleData>(new (std::nothrow) SampleData);
    if (!sample || !sample->data.assign(length, 0)) return nullptr;
    sample->length = length;
    sample->frequency = frequency;
    sample->resolution = bits;
    if (length && !wav.read(position, sample->data.data(), length)) return nullptr;
    // 8-bit WAV data is unsigned; the mixer takes signed samples.
    if (bits == 8)
        for (u8& b : sample->data) b ^= 0x80;
    return sample;
}

std::unique_ptr<SampleSet> sample_set_load(const char* const* names, const char* game) {
    if (!run_options.use_samples || !names || !names[0]) return nullptr;
    const char* shared = nullptr;
    if (names[0][0] == '*') shared = names++[0] + 1;
    size_t count = 0;
    while (names[count]) ++count;
    auto set = std::unique_ptr<SampleSet>(new (std::nothrow) SampleSet);
    if (!set || !set->samples.assign(count, nullptr)) return nullptr;
    for (size_t i = 0; i < count; ++i) {
        const char* name = names[i];
        if (!*name) continue;
        FakeFileHandle* file = osd_fopen(game, name, OSDF_SAMPLE, 0);
        if (!file && shared) file = osd_fopen(shared, name, OSDF_SAMPLE, 0);
        if (!file) continue;
        set->samples[i] = sample_read_wav(file).release();
        osd_file_close(file);
    }
    return set;
}

void sample_set_free(std::unique_ptr<SampleSet>& set) { set.reset(); }
