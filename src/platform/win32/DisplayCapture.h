#pragma once
#include "platform/win32/gdi32.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gdi {

// A copy of the whole screen as it is at construction, in 32-bit pixels: on X11 the root
// window of the toolkit's display; without an X display (the offscreen platform) a black
// surface the size of the toolkit's primary screen; with no screen at all, an empty one.
class DisplayCapture {
  public:
    DisplayCapture();
    ~DisplayCapture();
    DisplayCapture(const DisplayCapture&) = delete;
    DisplayCapture& operator=(const DisplayCapture&) = delete;

    const std::shared_ptr<Surface>& SurfaceOf() const { return m_surface; }

  private:
    std::vector<uint32_t> m_pixels;
    std::shared_ptr<Surface> m_surface = std::make_shared<Surface>();
};

} // namespace gdi
