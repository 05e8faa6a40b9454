// Loaded into the program with LD_PRELOAD: at the first picture the program hands to the window it prints the
// time since the program was loaded and the peak resident memory, then ends the process. The program itself
// is measured unchanged.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

const auto loaded = std::chrono::steady_clock::now();

[[noreturn]] void report() {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loaded).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "first screen: %.1f ms, peak RSS %ld KB\n", ms, usage.ru_maxrss);
    std::fflush(stderr);
    _exit(0);
}

} // namespace

// Both ways the window can be shown: through a renderer, or by copying to the window's surface.
extern "C" void SDL_RenderPresent(void*) { report(); }
extern "C" int SDL_UpdateWindowSurface(void*) { report(); }
