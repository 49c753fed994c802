// The cost of presenting a frame: the stretch of the 640x480 scene onto a screen-sized
// surface against a plain copy of that many bytes, and the centred one-to-one copy.
#include "platform/win32/gdi32.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Pixels of its own under a memory DC.
class Bitmap {
  public:
    Bitmap(int w, int h)
        : pixels(static_cast<size_t>(w) * h),
          surface(std::make_shared<gdi::Surface>(pixels.data(), w, h, w)) {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint32_t>(i * 2654435761u);
        context.Select(surface);
        dc = context.Handle();
    }
    std::vector<uint32_t> pixels;
    std::shared_ptr<gdi::Surface> surface;
    gdi::DeviceContext context;
    HDC dc = 0;
};

void SetBytes(benchmark::State& state, int width, int height) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * 4);
}

// StretchBlt of the scene onto a memory surface of the screen's size.
void StretchPresent(benchmark::State& state, int width, int height) {
    Bitmap scene(640, 480);
    Bitmap screen(width, height);
    for (auto _ : state) {
        StretchBlt(screen.dc, 0, 0, width, height, scene.dc, 0, 0, 640, 480, SRCCOPY);
        benchmark::ClobberMemory();
    }
    SetBytes(state, width, height);
}

// A plain copy of that many pixels, the yardstick.
void Memcpy(benchmark::State& state, int width, int height) {
    Bitmap from(width, height);
    Bitmap to(width, height);
    for (auto _ : state) {
        std::memcpy(to.pixels.data(), from.pixels.data(), from.pixels.size() * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    SetBytes(state, width, height);
}

// The centred mode: the scene copied one to one into the middle of a 1920x1080 surface.
void CenteredCopy(benchmark::State& state) {
    Bitmap scene(640, 480);
    Bitmap screen(1920, 1080);
    for (auto _ : state) {
        BitBlt(screen.dc, 640, 300, 640, 480, scene.dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    SetBytes(state, 640, 480);
}

void Register(const std::string& name, std::function<void(benchmark::State&)> run) {
    benchmark::RegisterBenchmark(name.c_str(), std::move(run))->Unit(benchmark::kMicrosecond);
}

} // namespace

int main(int argc, char** argv) {
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        Register("BM_StretchPresent/" + size, [width, height](benchmark::State& state) {
            StretchPresent(state, width, height);
        });
        Register("BM_Memcpy/" + size,
                 [width, height](benchmark::State& state) { Memcpy(state, width, height); });
    }
    Register("BM_CenteredCopy/640x480", CenteredCopy);
    Register("BM_Memcpy/640x480", [](benchmark::State& state) { Memcpy(state, 640, 480); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
