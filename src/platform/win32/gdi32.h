#pragma once
#include "platform/win32/windef.h"
#include <cstdint>
#include <vector>

inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCPAINT = 0x00EE0086;

namespace gdi {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// What a device context draws on. A memory surface has 32-bit pixels (0x00RRGGBB in the
// low 24 bits; the top byte is carried through unchanged by the raster operations). A window
// surface has no pixels of its own: what is stretched onto it is handed to the window, which
// paints it into its backing store.
class Surface {
  public:
    virtual ~Surface() = default;

    // Memory surfaces: the pixels, row by row, stride in pixels.
    uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;

    // The areas written into this surface since the last present of it onto a window,
    // clipped to the surface. allDirty stands for the whole surface (set at creation, when
    // the list grows long, and by MarkAllDirty).
    std::vector<Rect> dirty;
    bool allDirty = true;
    void MarkDirty(const Rect& area);
    void MarkAllDirty() {
        allDirty = true;
        dirty.clear();
    }
    void ClearDirty() {
        allDirty = false;
        dirty.clear();
    }

    // Window surfaces.
    virtual bool IsWindow() const { return false; }
    // A stretch of source's srcRect onto destRect of this window. changedOnly is true when
    // only the source's dirty areas need repainting (same geometry as the previous present).
    virtual void Present(Surface& /*source*/, const Rect& /*srcRect*/, const Rect& /*destRect*/,
                         bool /*changedOnly*/) {}
};

// The DC table: a surface gets a handle for as long as it is registered.
HDC RegisterSurface(Surface* surface);
void UnregisterSurface(HDC dc);
Surface* SurfaceOf(HDC dc);

// The pixel loop of StretchBlt, exposed so that a window can paint a stretch into its own
// backing store: copies the part of the nearest-pixel stretch of src's srcRect onto
// destRect that lies inside clip (dest coordinates), into dest. Rows, not pixels.
void StretchCopy(const Surface& src, const Rect& srcRect, uint32_t* destBits, int destStride,
                 int destWidth, int destHeight, const Rect& destRect, const Rect& clip);

} // namespace gdi

// BitBlt (gdi32): SRCCOPY, SRCAND, SRCPAINT; clipped to both surfaces. A memory destination
// records the written area as dirty.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);

// StretchBlt (gdi32): nearest pixel (the stretch mode every DC starts with). Onto a memory
// surface it writes pixels; onto a window surface it presents: the window repaints the
// source's dirty areas only, when the geometry is the one of its previous present, else all
// of it, and the source's dirty list is cleared. Equal sizes copy one to one.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop);
