// WAV sample sets: the decoded samples a board plays through the mixer.
#pragma once

#include <memory>

#include "base/heap.h"
#include "base/types.h"

struct FakeFileHandle;

// One decoded sample: signed PCM, 8 or 16 bits.
struct SampleData {
    u32 length = 0; // bytes
    u32 frequency = 0;
    u32 resolution = 0; // 8 or 16
    HeapArray<u8> data;

    const s8* pcm8() const { return reinterpret_cast<const s8*>(data.data()); }
    const s16* pcm16() const { return reinterpret_cast<const s16*>(data.data()); }
};

struct SampleSet {
    SampleSet() = default;
    SampleSet(const SampleSet&) = delete;
    SampleSet& operator=(const SampleSet&) = delete;
    ~SampleSet() {
        for (SampleData* sample : samples) delete sample;
    }
    HeapArray<SampleData*> samples; // owned; null for a sample that was missing or unreadable
    u32 count() const { return static_cast<u32>(samples.size()); }
};

std::unique_ptr<SampleData> sample_read_wav(FakeFileHandle* file);
// The names end with a null; a first name "*set" names a shared set searched after the game's own.
std::unique_ptr<SampleSet> sample_set_load(const char* const* names, const char* game);
void sample_set_free(std::unique_ptr<SampleSet>& set);
