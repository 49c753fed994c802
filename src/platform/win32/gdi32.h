#pragma once
#include "platform/win32/windef.h"
#include <cstdint>
#include <memory>
#include <vector>

inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCPAINT = 0x00EE0086;

namespace gdi {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// 32-bit pixels (0x00RRGGBB in the low 24 bits; the raster operations carry the top byte
// through) held elsewhere, with the record of the areas written since the record was last
// cleared. A surface without pixels has a size and nothing to read or write.
class Surface {
  public:
    Surface() = default;
    // A surface over pixels the caller keeps alive; stride in pixels.
    Surface(uint32_t* bits, int width, int height, int stride);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Points the surface at other pixels (or none, with bits null); all of it counts as
    // written.
    void Attach(uint32_t* bits, int width, int height, int stride);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return m_stride; }
    bool HasPixels() const { return m_bits != nullptr; }
    uint32_t* Row(int y) { return m_bits + static_cast<std::ptrdiff_t>(y) * m_stride; }
    const uint32_t* Row(int y) const { return m_bits + static_cast<std::ptrdiff_t>(y) * m_stride; }

    // The written areas, clipped to the surface; AllDirty stands for the whole surface (a new
    // or re-attached surface, or when the list grows long).
    const std::vector<Rect>& DirtyAreas() const { return m_dirty; }
    bool AllDirty() const { return m_allDirty; }
    void MarkDirty(const Rect& area);
    void MarkAllDirty();
    // Empties the record and returns a stamp no other clear of any surface returns: who
    // cleared it can tell later, by DirtyStamp, that the record holds just the writes since.
    uint64_t ClearDirty();
    uint64_t DirtyStamp() const { return m_stamp; }

  private:
    uint32_t* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    std::vector<Rect> m_dirty;
    bool m_allDirty = true;
    uint64_t m_stamp = 0;
};

// What a device context over a window hands its blits to. The window's side decides what
// to repaint and clears the source's dirty record as it sees fit. True when it took it.
class PresentSink {
  public:
    virtual bool Present(const std::shared_ptr<Surface>& source, const Rect& srcRect,
                         const Rect& destRect) = 0;

  protected:
    ~PresentSink() = default;
};

// A device-context handle for the life of the object. It names a memory surface (which it
// shares the ownership of) or a sink, or nothing at first; Select keeps the handle's number. The
// sink must outlive the selection: its owner holds the DeviceContext.
class DeviceContext {
  public:
    DeviceContext();
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    HDC Handle() const { return m_dc; }
    void Select(std::shared_ptr<Surface> surface);
    void Select(PresentSink& sink);

  private:
    HDC m_dc = 0;
};

// The memory surface a handle names, or null (no such handle, or a sink's).
Surface* SurfaceOf(HDC dc);
// The sink a handle names, or null.
PresentSink* SinkOf(HDC dc);

// The nearest-pixel stretch of src's srcRect onto destRect of dest, as far as it lies
// inside clip (dest coordinates). Rows, not pixels; marks nothing dirty. For a sink that
// paints a present into pixels of its own.
void StretchCopy(const Surface& src, const Rect& srcRect, Surface& dest, const Rect& destRect,
                 const Rect& clip);

// Forgets every handle and frees the stretch's buffers (tests, with no handle alive).
void ResetForTesting();

} // namespace gdi

// BitBlt (gdi32): SRCCOPY, SRCAND, SRCPAINT; clipped to both surfaces. A memory destination
// records the written area as dirty; a sink's destination takes SRCCOPY as a present.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);

// StretchBlt (gdi32): nearest pixel (the stretch mode every DC starts with). Onto a memory
// surface it writes pixels; onto a sink's DC it hands the stretch to the sink. Equal sizes
// copy one to one.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop);

// CreateDCA (gdi32): "DISPLAY" gives a DC over a capture of the whole screen, taken now;
// any other driver 0.
HDC CreateDCA(const char* driver, const char* device, const char* output, const void* initData);

// DeleteDC (gdi32): frees a DC that CreateDCA made.
BOOL DeleteDC(HDC dc);
