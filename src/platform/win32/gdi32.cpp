// gdi32: device contexts over 32-bit surfaces, the raster-operation blit and the
// nearest-pixel stretch.
#include "platform/win32/gdi32.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace gdi {

namespace {

// Handles start well above 0 so that 0 and small numbers never name a surface.
constexpr HDC FirstHandle = 0x00010000;

// Longer than this list, the dirty areas are not worth tracking one by one.
constexpr size_t MaximumDirtyAreas = 64;

// Sides beyond this are refused by the stretch, which keeps its fixed-point sums in 64 bits.
constexpr int64_t MaximumStretchSide = 1 << 20;

struct PresentRecord {
    const Surface* source = nullptr;
    Rect sourceRect;
    Rect destRect;
};

struct DcTable {
    std::unordered_map<HDC, Surface*> surfaces;
    // Per window DC: what it was last presented.
    std::unordered_map<HDC, PresentRecord> lastPresent;
    // Per source: the window it was last presented onto. Its dirty list only describes the
    // changes since that present, so it is good for no other window.
    std::unordered_map<const Surface*, HDC> lastWindowOfSource;
    HDC next = FirstHandle;
};

DcTable& Table() {
    static DcTable table;
    return table;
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

// Reused map buffers: they grow to the widest stretch seen and are never freed.
std::vector<int32_t>& ColumnMap() {
    static std::vector<int32_t> map;
    return map;
}
std::vector<int32_t>& RowMap() {
    static std::vector<int32_t> map;
    return map;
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
Rect StretchPixels(const Surface& src, const Rect& srcRect, uint32_t* destBits, int destStride,
                   int destWidth, int destHeight, const Rect& destRect, const Rect& clip) {
    if (src.bits == nullptr || destBits == nullptr || !StretchSizesValid(srcRect, destRect))
        return {};
    Span columns = Intersect(Intersect(ColumnsOf(destRect), ColumnsOf(clip)), {0, destWidth});
    Span rows = Intersect(Intersect(RowsOf(destRect), RowsOf(clip)), {0, destHeight});
    if (columns.Empty() || rows.Empty())
        return {};

    std::vector<int32_t>& columnMap = ColumnMap();
    std::vector<int32_t>& rowMap = RowMap();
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
    while (endColumn > firstColumn && columnMap[endColumn - 1] >= src.width)
        --endColumn;
    size_t firstRow = 0, endRow = rowCount;
    while (firstRow < endRow && rowMap[firstRow] < 0)
        ++firstRow;
    while (endRow > firstRow && rowMap[endRow - 1] >= src.height)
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
        uint32_t* out = destBits + (rows.begin + static_cast<int64_t>(row)) * destStride + destX;
        const int32_t sourceRow = rowMap[row];
        if (sourceRow == previousSource) {
            std::memcpy(out, previousRow, rowBytes);
        } else {
            const uint32_t* in = src.bits + int64_t{sourceRow} * src.stride;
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

// Hands a stretch to a window: the window repaints only the source's dirty areas when it got
// the same source with the same geometry last time, else all of it.
BOOL PresentOnWindow(HDC windowDc, Surface& window, Surface& source, const Rect& srcRect,
                     const Rect& destRect) {
    DcTable& table = Table();
    const auto last = table.lastPresent.find(windowDc);
    const auto lastWindow = table.lastWindowOfSource.find(&source);
    const bool changedOnly =
        !source.allDirty && last != table.lastPresent.end() && last->second.source == &source &&
        last->second.sourceRect == srcRect && last->second.destRect == destRect &&
        lastWindow != table.lastWindowOfSource.end() && lastWindow->second == windowDc;
    window.Present(source, srcRect, destRect, changedOnly);
    table.lastPresent[windowDc] = {&source, srcRect, destRect};
    table.lastWindowOfSource[&source] = windowDc;
    source.ClearDirty();
    return TRUE;
}

} // namespace

void Surface::MarkDirty(const Rect& area) {
    if (allDirty)
        return;
    const Span columns = Intersect(ColumnsOf(area), {0, width});
    const Span rows = Intersect(RowsOf(area), {0, height});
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
        for (size_t i = 0; i < dirty.size(); ++i) {
            const Rect bounds = Bounds(dirty[i], merged);
            if (Area(bounds) <= Area(dirty[i]) + Area(merged)) {
                merged = bounds;
                folded = true;
            } else {
                dirty[kept++] = dirty[i];
            }
        }
        dirty.resize(kept);
    }
    dirty.push_back(merged);
    if (dirty.size() > MaximumDirtyAreas)
        MarkAllDirty();
}

HDC RegisterSurface(Surface* surface) {
    if (surface == nullptr)
        return 0;
    DcTable& table = Table();
    while (table.next == 0 || table.surfaces.count(table.next) != 0)
        table.next = table.next == 0 ? FirstHandle : table.next + 1;
    const HDC dc = table.next++;
    table.surfaces[dc] = surface;
    return dc;
}

void UnregisterSurface(HDC dc) {
    DcTable& table = Table();
    const auto found = table.surfaces.find(dc);
    if (found == table.surfaces.end())
        return;
    const Surface* surface = found->second;
    table.surfaces.erase(found);
    table.lastPresent.erase(dc);
    table.lastWindowOfSource.erase(surface);
    for (auto& [window, record] : table.lastPresent)
        if (record.source == surface)
            record.source = nullptr;
    std::erase_if(table.lastWindowOfSource, [dc](const auto& entry) { return entry.second == dc; });
}

Surface* SurfaceOf(HDC dc) {
    const DcTable& table = Table();
    const auto found = table.surfaces.find(dc);
    return found == table.surfaces.end() ? nullptr : found->second;
}

void StretchCopy(const Surface& src, const Rect& srcRect, uint32_t* destBits, int destStride,
                 int destWidth, int destHeight, const Rect& destRect, const Rect& clip) {
    StretchPixels(src, srcRect, destBits, destStride, destWidth, destHeight, destRect, clip);
}

} // namespace gdi

// BitBlt (gdi32)
// Rules kept: the rectangle is clipped to both surfaces (a negative origin on either side
// moves both); a zero size, or nothing left after clipping, draws nothing and succeeds; a
// negative size and other raster operations fail. The operations act on all 32 bits. A blit
// within one surface reads every source pixel before it is overwritten.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    using namespace gdi;
    Surface* destSurface = SurfaceOf(dest);
    Surface* srcSurface = SurfaceOf(src);
    if (destSurface == nullptr || srcSurface == nullptr || !IsRasterOperation(rop) || width < 0 ||
        height < 0 || srcSurface->bits == nullptr)
        return FALSE;
    if (destSurface->IsWindow()) {
        if (rop != SRCCOPY)
            return FALSE;
        if (width == 0 || height == 0)
            return TRUE;
        return PresentOnWindow(dest, *destSurface, *srcSurface, {srcX, srcY, width, height},
                               {x, y, width, height});
    }
    if (destSurface->bits == nullptr)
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
    columns = std::min({columns, destSurface->width - destX, srcSurface->width - sourceX});
    rows = std::min({rows, destSurface->height - destY, srcSurface->height - sourceY});
    if (columns <= 0 || rows <= 0)
        return TRUE;

    const bool sameSurface = destSurface->bits == srcSurface->bits;
    // Within one surface: rows from the bottom when the destination lies lower, and within
    // one row from the right when it lies further right.
    const bool bottomUp = sameSurface && destY > sourceY;
    const bool backwards = sameSurface && destY == sourceY && destX > sourceX;
    for (int64_t i = 0; i < rows; ++i) {
        const int64_t row = bottomUp ? rows - 1 - i : i;
        uint32_t* out = destSurface->bits + (destY + row) * destSurface->stride + destX;
        const uint32_t* in = srcSurface->bits + (sourceY + row) * srcSurface->stride + sourceX;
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
// negative sizes (mirroring) fail, zero sizes draw nothing. Onto a window: a present.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
    using namespace gdi;
    Surface* destSurface = SurfaceOf(dest);
    Surface* srcSurface = SurfaceOf(src);
    if (destSurface == nullptr || srcSurface == nullptr || !IsRasterOperation(rop) || width < 0 ||
        height < 0 || srcWidth < 0 || srcHeight < 0 || srcSurface->bits == nullptr)
        return FALSE;
    const bool oneToOne = width == srcWidth && height == srcHeight;
    if (oneToOne && !destSurface->IsWindow())
        return BitBlt(dest, x, y, width, height, src, srcX, srcY, rop);
    if (rop != SRCCOPY)
        return FALSE;
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0)
        return TRUE;
    const Rect srcRect{srcX, srcY, srcWidth, srcHeight};
    const Rect destRect{x, y, width, height};
    if (!StretchSizesValid(srcRect, destRect))
        return FALSE;
    if (destSurface->IsWindow())
        return PresentOnWindow(dest, *destSurface, *srcSurface, srcRect, destRect);
    if (destSurface->bits == nullptr)
        return FALSE;
    // A stretch within one surface over overlapping areas would read pixels it has already
    // written; nothing needs it, so it is refused rather than done wrong.
    if (destSurface->bits == srcSurface->bits && Overlaps(srcRect, destRect))
        return FALSE;
    const Rect written = StretchPixels(*srcSurface, srcRect, destSurface->bits, destSurface->stride,
                                       destSurface->width, destSurface->height, destRect, destRect);
    destSurface->MarkDirty(written);
    return TRUE;
}
