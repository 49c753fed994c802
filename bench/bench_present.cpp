// The cost of presenting a frame: the stretch of the 640x480 scene onto a screen-sized
// surface against a plain copy of that many bytes, and the centred one-to-one copy.
#include "platform/win32/gdi32.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

class Bitmap : public gdi::Surface {
  public:
    Bitmap(int w, int h) : pixels(static_cast<size_t>(w) * h) {
        width = w;
        height = h;
        stride = w;
        bits = pixels.data();
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint32_t>(i * 2654435761u);
        dc = gdi::RegisterSurface(this);
    }
    ~Bitmap() override { gdi::UnregisterSurface(dc); }
    std::vector<uint32_t> pixels;
    HDC dc = 0;
};

void SetBytes(benchmark::State& state, int width, int height) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * 4);
}

// StretchBlt of the scene onto a memory surface of the screen's size.
void BM_StretchPresent(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Bitmap scene(640, 480);
    Bitmap screen(width, height);
    for (auto _ : state) {
        StretchBlt(screen.dc, 0, 0, width, height, scene.dc, 0, 0, 640, 480, SRCCOPY);
        benchmark::ClobberMemory();
    }
    SetBytes(state, width, height);
}
BENCHMARK(BM_StretchPresent)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

// A plain copy of the destination's size, the yardstick for the stretch.
void BM_Memcpy(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Bitmap from(width, height);
    Bitmap to(width, height);
    for (auto _ : state) {
        std::memcpy(to.bits, from.bits, from.pixels.size() * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    SetBytes(state, width, height);
}
BENCHMARK(BM_Memcpy)->Args({1920, 1080})->Args({3840, 2160})->Args({640, 480})->Unit(benchmark::kMicrosecond);

// The centred mode: the scene copied one to one into the middle of a 1920x1080 surface.
void BM_CenteredCopy(benchmark::State& state) {
    Bitmap scene(640, 480);
    Bitmap screen(1920, 1080);
    for (auto _ : state) {
        BitBlt(screen.dc, 640, 300, 640, 480, scene.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    SetBytes(state, 640, 480);
}
BENCHMARK(BM_CenteredCopy)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
