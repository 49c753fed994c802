// gdi32: device contexts over 32-bit surfaces, the raster-operation blit and the
// nearest-pixel stretch.
#include "platform/win32/gdi32.h"

#include "platform/win32/DisplayCapture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>
#include <unordered_map>

namespace gdi {

namespace {

// Handles start well above 0 so that 0 and small numbers never name a surface.
constexpr HDC FirstHandle = 0x00010000;

// Longer than this list, the dirty areas are not worth tracking one by one.
constexpr size_t MaximumDirtyAreas = 64;

// Sides beyond this are refused by the stretch, which keeps its fixed-point sums in 64 bits.
constexpr int64_t MaximumStretchSide = 1 << 20;

// A handle names a memory surface, whose ownership it shares, or a sink.
struct Target {
    std::shared_ptr<Surface> surface;
    PresentSink* sink = nullptr;
};

// The library's whole state: the handle table, the stamp of the last clear of a dirty
// record, and the stretch's reused map buffers (they grow to the widest stretch seen).
// Made on first use and never destroyed, so that a surface freed at exit finds it.
struct GdiState {
    std::unordered_map<HDC, Target> targets;
    HDC next = FirstHandle;
    uint64_t lastStamp = 0;
    std::vector<int32_t> columnMap;
    std::vector<int32_t> rowMap;
    // The display DCs that CreateDCA made, each over its capture, until DeleteDC.
    struct DisplayDC {
        DisplayCapture capture;
        DeviceContext dc;
    };
    std::unordered_map<HDC, std::unique_ptr<DisplayDC>> displays;
};

GdiState& State() {
    static auto* state = new GdiState();
    return *state;
}

// A half-open span [begin, end) on one axis.
struct Span {
    int64_t begin = 0;
    int64_t end = 0;
    bool Empty() const { return end <= begin; }
};

Span Intersect(Span a, Span b) {
    return {std::max(a.begin, b.begin), std::min(a.end, b.end)};
}

Span ColumnsOf(const Rect& r) {
    return {r.x, int64_t{r.x} + r.width};
}
Span RowsOf(const Rect& r) {
    return {r.y, int64_t{r.y} + r.height};
}

Rect RectOf(Span columns, Span rows) {
    return {static_cast<int>(columns.begin), static_cast<int>(rows.begin),
            static_cast<int>(columns.end - columns.begin), static_cast<int>(rows.end - rows.begin)};
}

int64_t Area(const Rect& r) {
    return int64_t{r.width} * r.height;
}

Rect Bounds(const Rect& a, const Rect& b) {
    const int x = std::min(a.x, b.x);
    const int y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.width, b.x + b.width) - x,
            std::max(a.y + a.height, b.y + b.height) - y};
}

bool IsRasterOperation(DWORD rop) {
    return rop == SRCCOPY || rop == SRCAND || rop == SRCPAINT;
}

// One row of a raster operation. backwards runs from the right end, for a blit within one
// row of one surface where the destination lies right of the source.
void BlitRow(uint32_t* dest, const uint32_t* source, int64_t count, DWORD rop, bool backwards) {
    if (rop == SRCCOPY) {
        std::memmove(dest, source, static_cast<size_t>(count) * sizeof(uint32_t));
    } else if (backwards) {
        for (int64_t i = count - 1; i >= 0; --i)
            dest[i] = rop == SRCAND ? dest[i] & source[i] : dest[i] | source[i];
    } else if (rop == SRCAND) {
        for (int64_t i = 0; i < count; ++i)
            dest[i] &= source[i];
    } else {
        for (int64_t i = 0; i < count; ++i)
            dest[i] |= source[i];
    }
}

// The source index that destination position i (0-based within a run of destLength) samples:
// srcStart + floor((2i + 1) * srcLength / (2 destLength)), the centre of the destination pixel
// mapped back. Walks count positions from first with an exact quotient and remainder.
void MapPositions(int64_t first, int64_t count, int64_t srcStart, int64_t srcLength,
                  int64_t destLength, int32_t* out) {
    const int64_t denominator = 2 * destLength;
    const int64_t numerator = (2 * first + 1) * srcLength;
    int64_t quotient = numerator / denominator;
    int64_t remainder = numerator % denominator;
    const int64_t stepQuotient = (2 * srcLength) / denominator;
    const int64_t stepRemainder = (2 * srcLength) % denominator;
    for (int64_t i = 0; i < count; ++i) {
        out[i] = static_cast<int32_t>(srcStart + quotient);
        quotient += stepQuotient;
        remainder += stepRemainder;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++quotient;
        }
    }
}

// Whole-number widening: each source pixel becomes Factor destination pixels. A loop the
// compiler can vectorise, where the general gather cannot be.
template <int Factor> void ReplicateRow(uint32_t* out, const uint32_t* in, size_t groups) {
    for (size_t j = 0; j < groups; ++j) {
        const uint32_t value = in[j];
        for (int k = 0; k < Factor; ++k)
            out[j * Factor + k] = value;
    }
}

using RowReplicator = void (*)(uint32_t*, const uint32_t*, size_t);

RowReplicator ReplicatorFor(int64_t factor) {
    switch (factor) {
    case 2:
        return ReplicateRow<2>;
    case 3:
        return ReplicateRow<3>;
    case 4:
        return ReplicateRow<4>;
    case 5:
        return ReplicateRow<5>;
    case 6:
        return ReplicateRow<6>;
    case 8:
        return ReplicateRow<8>;
    default:
        return nullptr;
    }
}

void GatherRow(uint32_t* out, const uint32_t* in, const int32_t* map, size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = in[map[i]];
}

bool StretchSizesValid(const Rect& srcRect, const Rect& destRect) {
    for (int side : {srcRect.width, srcRect.height, destRect.width, destRect.height})
        if (side <= 0 || side > MaximumStretchSide)
            return false;
    return true;
}

// The stretch loop; returns the destination area it wrote (empty when nothing).
Rect StretchPixels(const Surface& src, const Rect& srcRect, Surface& dest, const Rect& destRect,
                   const Rect& clip) {
    if (!src.HasPixels() || !dest.HasPixels() || !StretchSizesValid(srcRect, destRect))
        return {};
    Span columns = Intersect(Intersect(ColumnsOf(destRect), ColumnsOf(clip)), {0, dest.Width()});
    Span rows = Intersect(Intersect(RowsOf(destRect), RowsOf(clip)), {0, dest.Height()});
    if (columns.Empty() || rows.Empty())
        return {};

    std::vector<int32_t>& columnMap = State().columnMap;
    std::vector<int32_t>& rowMap = State().rowMap;
    const auto columnCount = static_cast<size_t>(columns.end - columns.begin);
    const auto rowCount = static_cast<size_t>(rows.end - rows.begin);
    if (columnMap.size() < columnCount)
        columnMap.resize(columnCount);
    if (rowMap.size() < rowCount)
        rowMap.resize(rowCount);
    MapPositions(columns.begin - destRect.x, static_cast<int64_t>(columnCount), srcRect.x,
                 srcRect.width, destRect.width, columnMap.data());
    MapPositions(rows.begin - destRect.y, static_cast<int64_t>(rowCount), srcRect.y, srcRect.height,
                 destRect.height, rowMap.data());

    // The maps rise monotonically: the destination pixels that sample inside the source
    // form one run on each axis.
    size_t firstColumn = 0, endColumn = columnCount;
    while (firstColumn < endColumn && columnMap[firstColumn] < 0)
        ++firstColumn;
    while (endColumn > firstColumn && columnMap[endColumn - 1] >= src.Width())
        --endColumn;
    size_t firstRow = 0, endRow = rowCount;
    while (firstRow < endRow && rowMap[firstRow] < 0)
        ++firstRow;
    while (endRow > firstRow && rowMap[endRow - 1] >= src.Height())
        --endRow;
    if (firstColumn == endColumn || firstRow == endRow)
        return {};

    const int32_t* map = columnMap.data() + firstColumn;
    const size_t count = endColumn - firstColumn;
    const size_t rowBytes = count * sizeof(uint32_t);
    const bool oneToOne = srcRect.width == destRect.width;
    // With a whole-number factor, (2i + 1) w / (2 k w) is i / k: runs of k equal pixels,
    // the first run cut short where the clip starts inside one.
    const int64_t factor = destRect.width % srcRect.width == 0 ? destRect.width / srcRect.width : 0;
    const RowReplicator replicate = ReplicatorFor(factor);
    size_t head = 0, groups = 0;
    if (replicate != nullptr) {
        const int64_t phase =
            (columns.begin + static_cast<int64_t>(firstColumn) - destRect.x) % factor;
        head = std::min(count, static_cast<size_t>((factor - phase) % factor));
        groups = (count - head) / static_cast<size_t>(factor);
    }
    const size_t tail = head + groups * static_cast<size_t>(factor);
    const int64_t destX = columns.begin + static_cast<int64_t>(firstColumn);
    const int64_t destY = rows.begin + static_cast<int64_t>(firstRow);
    const uint32_t* previousRow = nullptr;
    int32_t previousSource = -1;
    for (size_t row = firstRow; row < endRow; ++row) {
        uint32_t* out = dest.Row(static_cast<int>(rows.begin + static_cast<int64_t>(row))) + destX;
        const int32_t sourceRow = rowMap[row];
        if (sourceRow == previousSource) {
            std::memcpy(out, previousRow, rowBytes);
        } else {
            const uint32_t* in = src.Row(sourceRow);
            if (oneToOne) {
                std::memcpy(out, in + map[0], rowBytes);
            } else if (replicate != nullptr) {
                GatherRow(out, in, map, head);
                if (groups != 0)
                    replicate(out + head, in + map[head], groups);
                GatherRow(out + tail, in, map + tail, count - tail);
            } else {
                GatherRow(out, in, map, count);
            }
        }
        previousRow = out;
        previousSource = sourceRow;
    }
    return RectOf({destX, destX + static_cast<int64_t>(count)},
                  {destY, destY + static_cast<int64_t>(endRow - firstRow)});
}

bool Overlaps(const Rect& a, const Rect& b) {
    return !Intersect(ColumnsOf(a), ColumnsOf(b)).Empty() &&
           !Intersect(RowsOf(a), RowsOf(b)).Empty();
}

// The target a handle names, or null.
Target* TargetOf(HDC dc) {
    auto& targets = State().targets;
    const auto found = targets.find(dc);
    return found == targets.end() ? nullptr : &found->second;
}

} // namespace

Surface::Surface(uint32_t* bits, int width, int height, int stride) {
    Attach(bits, width, height, stride);
}

void Surface::Attach(uint32_t* bits, int width, int height, int stride) {
    m_bits = bits;
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    m_stride = stride;
    MarkAllDirty();
}

void Surface::MarkAllDirty() {
    m_allDirty = true;
    m_dirty.clear();
}

uint64_t Surface::ClearDirty() {
    m_allDirty = false;
    m_dirty.clear();
    m_stamp = ++State().lastStamp;
    return m_stamp;
}

void Surface::MarkDirty(const Rect& area) {
    if (m_allDirty)
        return;
    const Span columns = Intersect(ColumnsOf(area), {0, m_width});
    const Span rows = Intersect(RowsOf(area), {0, m_height});
    if (columns.Empty() || rows.Empty())
        return;
    Rect merged = RectOf(columns, rows);
    // Fold in every listed area whose common bounds with the growing new one cost no more
    // than the two apart: that takes in areas inside the new one, the one it lies in, and an
    // actor's erase and redraw a step apart. Passes repeat while one folds something in, as
    // the grown area may now take in one it passed over; few areas make for few writes to
    // the screen.
    for (bool folded = true; folded;) {
        folded = false;
        size_t kept = 0;
        for (size_t i = 0; i < m_dirty.size(); ++i) {
            const Rect bounds = Bounds(m_dirty[i], merged);
            if (Area(bounds) <= Area(m_dirty[i]) + Area(merged)) {
                merged = bounds;
                folded = true;
            } else {
                m_dirty[kept++] = m_dirty[i];
            }
        }
        m_dirty.resize(kept);
    }
    m_dirty.push_back(merged);
    if (m_dirty.size() > MaximumDirtyAreas)
        MarkAllDirty();
}

DeviceContext::DeviceContext() {
    GdiState& state = State();
    while (state.next == 0 || state.targets.count(state.next) != 0)
        state.next = state.next == 0 ? FirstHandle : state.next + 1;
    m_dc = state.next++;
    state.targets[m_dc] = {};
}

DeviceContext::~DeviceContext() {
    State().targets.erase(m_dc);
}

void DeviceContext::Select(std::shared_ptr<Surface> surface) {
    if (Target* target = TargetOf(m_dc))
        *target = {std::move(surface), nullptr};
}

void DeviceContext::Select(PresentSink& sink) {
    if (Target* target = TargetOf(m_dc))
        *target = {nullptr, &sink};
}

Surface* SurfaceOf(HDC dc) {
    const Target* target = TargetOf(dc);
    return target != nullptr ? target->surface.get() : nullptr;
}

PresentSink* SinkOf(HDC dc) {
    const Target* target = TargetOf(dc);
    return target != nullptr ? target->sink : nullptr;
}

void StretchCopy(const Surface& src, const Rect& srcRect, Surface& dest, const Rect& destRect,
                 const Rect& clip) {
    StretchPixels(src, srcRect, dest, destRect, clip);
}

void ResetForTesting() {
    // The display DCs leave the handle table as they go.
    State().displays.clear();
    State() = GdiState();
}

} // namespace gdi

// BitBlt (gdi32)
// Rules kept: the rectangle is clipped to both surfaces (a negative origin on either side
// moves both); a zero size, or nothing left after clipping, draws nothing and succeeds; a
// negative size and other raster operations fail. The operations act on all 32 bits. A blit
// within one surface reads every source pixel before it is overwritten. Onto a sink: SRCCOPY
// only, handed over as it is.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    using namespace gdi;
    Target* destTarget = TargetOf(dest);
    Target* srcTarget = TargetOf(src);
    if (destTarget == nullptr || srcTarget == nullptr || srcTarget->surface == nullptr ||
        !srcTarget->surface->HasPixels() || !IsRasterOperation(rop) || width < 0 || height < 0)
        return FALSE;
    if (destTarget->sink != nullptr) {
        if (rop != SRCCOPY)
            return FALSE;
        if (width == 0 || height == 0)
            return TRUE;
        // The source is held for the call: the sink may free what owns it.
        const std::shared_ptr<Surface> source = srcTarget->surface;
        return destTarget->sink->Present(source, {srcX, srcY, width, height}, {x, y, width, height})
                   ? TRUE
                   : FALSE;
    }
    Surface* destSurface = destTarget->surface.get();
    Surface* srcSurface = srcTarget->surface.get();
    if (destSurface == nullptr || !destSurface->HasPixels())
        return FALSE;

    // Clip on each axis: shift both origins past a negative one, then cut to both surfaces.
    int64_t destX = x, destY = y, sourceX = srcX, sourceY = srcY;
    int64_t columns = width, rows = height;
    if (destX < 0)
        sourceX -= destX, columns += destX, destX = 0;
    if (sourceX < 0)
        destX -= sourceX, columns += sourceX, sourceX = 0;
    if (destY < 0)
        sourceY -= destY, rows += destY, destY = 0;
    if (sourceY < 0)
        destY -= sourceY, rows += sourceY, sourceY = 0;
    columns = std::min({columns, destSurface->Width() - destX, srcSurface->Width() - sourceX});
    rows = std::min({rows, destSurface->Height() - destY, srcSurface->Height() - sourceY});
    if (columns <= 0 || rows <= 0)
        return TRUE;

    const bool sameSurface = destSurface->Row(0) == srcSurface->Row(0);
    // Within one surface: rows from the bottom when the destination lies lower, and within
    // one row from the right when it lies further right.
    const bool bottomUp = sameSurface && destY > sourceY;
    const bool backwards = sameSurface && destY == sourceY && destX > sourceX;
    for (int64_t i = 0; i < rows; ++i) {
        const int64_t row = bottomUp ? rows - 1 - i : i;
        uint32_t* out = destSurface->Row(static_cast<int>(destY + row)) + destX;
        const uint32_t* in = srcSurface->Row(static_cast<int>(sourceY + row)) + sourceX;
        BlitRow(out, in, columns, rop, backwards);
    }
    destSurface->MarkDirty({static_cast<int>(destX), static_cast<int>(destY),
                            static_cast<int>(columns), static_cast<int>(rows)});
    return TRUE;
}

// StretchBlt (gdi32)
// Rules kept: nearest pixel, destination pixel (dx, dy) of the destination rectangle taking
// source pixel (srcX + floor((2dx + 1) srcWidth / 2width), likewise for y); clipped to the
// destination and to the source; SRCCOPY (the other operations only one to one, as BitBlt);
// negative sizes (mirroring) fail, zero sizes draw nothing. Onto a sink: handed over.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
    using namespace gdi;
    Target* destTarget = TargetOf(dest);
    Target* srcTarget = TargetOf(src);
    if (destTarget == nullptr || srcTarget == nullptr || srcTarget->surface == nullptr ||
        !srcTarget->surface->HasPixels() || !IsRasterOperation(rop) || width < 0 || height < 0 ||
        srcWidth < 0 || srcHeight < 0)
        return FALSE;
    const bool oneToOne = width == srcWidth && height == srcHeight;
    if (oneToOne && destTarget->sink == nullptr)
        return BitBlt(dest, x, y, width, height, src, srcX, srcY, rop);
    if (rop != SRCCOPY)
        return FALSE;
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0)
        return TRUE;
    const Rect srcRect{srcX, srcY, srcWidth, srcHeight};
    const Rect destRect{x, y, width, height};
    if (!StretchSizesValid(srcRect, destRect))
        return FALSE;
    if (destTarget->sink != nullptr) {
        const std::shared_ptr<Surface> source = srcTarget->surface;
        return destTarget->sink->Present(source, srcRect, destRect) ? TRUE : FALSE;
    }
    Surface* destSurface = destTarget->surface.get();
    Surface* srcSurface = srcTarget->surface.get();
    if (destSurface == nullptr || !destSurface->HasPixels())
        return FALSE;
    // A stretch within one surface over overlapping areas would read pixels it has already
    // written; nothing needs it, so it is refused rather than done wrong.
    if (destSurface->Row(0) == srcSurface->Row(0) && Overlaps(srcRect, destRect))
        return FALSE;
    const Rect written = StretchPixels(*srcSurface, srcRect, *destSurface, destRect, destRect);
    destSurface->MarkDirty(written);
    return TRUE;
}

// CreateDCA (gdi32)
// Only the display driver, "DISPLAY" in any case: a DC over a capture of the whole screen
// taken now (see DisplayCapture). The device and output names and the initialisation data
// are not used. Any other driver gives 0.
HDC CreateDCA(const char* driver, const char* /*device*/, const char* /*output*/,
              const void* /*initData*/) {
    using namespace gdi;
    if (driver == nullptr || strcasecmp(driver, "DISPLAY") != 0)
        return 0;
    auto display = std::make_unique<GdiState::DisplayDC>();
    display->dc.Select(display->capture.SurfaceOf());
    const HDC handle = display->dc.Handle();
    State().displays.emplace(handle, std::move(display));
    return handle;
}

// DeleteDC (gdi32)
// Frees a DC that CreateDCA made; any other handle fails and stays as it is.
BOOL DeleteDC(HDC dc) {
    return gdi::State().displays.erase(dc) != 0 ? TRUE : FALSE;
}
