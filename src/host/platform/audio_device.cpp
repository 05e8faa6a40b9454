// The sound device behind the audio ring: SDL pulls from the ring in its own thread, which is the one place
// where the ring is shared, so every access to it holds the device lock.
#include "host/platform/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// An id of 0 means closed. play is a byte offset into ring, and gain is a linear factor that
// survives closing and reopening.
struct AudioDevice {
    SDL_AudioDeviceID id = 0;
    std::vector<u8> ring;
    u32 play = 0;
    float gain = 1.0f;
};

AudioDevice device;

// SDL holds the device lock while it runs this callback, so no lock is taken here. Nothing marks
// data as consumed: without new writes the ring repeats.
void pull(void*, Uint8* out, int length) {
    const u32 size = static_cast<u32>(device.ring.size());
    for (int i = 0; i + 1 < length; i += 2) {
        s16 sample;
        std::memcpy(&sample, &device.ring[device.play], 2);
        const float scaled = static_cast<float>(sample) * device.gain;
        // The clamp comes before the cast because converting a float outside the 16-bit range is
        // undefined. With a gain of 2, a sample of 20000 gives 40000 and is written as 32767.
        const s16 value = static_cast<s16>(std::clamp(scaled, -32768.0f, 32767.0f));
        std::memcpy(out + i, &value, 2);
        device.play = (device.play + 2) % size;
    }
}

} // namespace

bool audio_device_open(int sample_rate, int channels, u32 ring_bytes) {
    // Closing first stops a running callback before the ring is replaced.
    audio_device_close();
    if (ring_bytes < 4) return false;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    device.ring.assign(ring_bytes, 0);
    device.play = 0;
    SDL_AudioSpec want{};
    want.freq = sample_rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = 512;
    want.callback = pull;
    SDL_AudioSpec have{};
    // Allowing no changes makes SDL convert to the hardware's format itself, so pull can count on
    // 16-bit samples.
    device.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device.id == 0) {
        device.ring.clear();
        return false;
    }
    // SDL opens devices paused; playback starts here, with the ring already filled with silence.
    SDL_PauseAudioDevice(device.id, 0);
    return true;
}

void audio_device_close() {
    // SDL waits for a running callback to finish before this returns, so the ring may be cleared
    // afterwards.
    if (device.id) SDL_CloseAudioDevice(device.id);
    device.id = 0;
    device.ring.clear();
}

u32 audio_device_play_position() {
    if (!device.id) return 0;
    SDL_LockAudioDevice(device.id);
    const u32 play = device.play;
    SDL_UnlockAudioDevice(device.id);
    return play;
}

void audio_device_write(u32 offset, const void* data, u32 bytes) {
    if (!device.id) return;
    const u32 size = static_cast<u32>(device.ring.size());
    const u8* src = static_cast<const u8*>(data);
    SDL_LockAudioDevice(device.id);
    for (u32 done = 0; done < bytes;) {
        const u32 at = (offset + done) % size;
        // Each pass stops at the ring's end. With a ring of 4096 bytes, 200 bytes at offset 4000
        // go in as 96 bytes there and 104 at offset 0.
        const u32 n = std::min(bytes - done, size - at);
        std::memcpy(&device.ring[at], src + done, n);
        done += n;
    }
    SDL_UnlockAudioDevice(device.id);
}

void audio_device_set_volume(int hundredths_db) {
    if (!device.id) return;
    SDL_LockAudioDevice(device.id);
    // 2000 hundredths are 20 dB, a factor of ten in amplitude: -2000 gives 0.1. From -10000 down
    // the gain is exactly zero.
    device.gain =
        hundredths_db <= -10000 ? 0.0f : std::pow(10.0f, static_cast<float>(hundredths_db) / 2000.0f);
    SDL_UnlockAudioDevice(device.id);
}
