// gdi32: the DC table, the dirty record, the raster-operation blit, the stretch and the
// hand-over of blits onto a sink.
#include "platform/win32/gdi32.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using gdi::Rect;

constexpr uint32_t Poison = 0xCCCCCCCC;
constexpr uint32_t SourceColour = 0xFEDCBA98;
constexpr uint32_t DestColour = 0x89ABCDEF;

// Pixels of its own under a memory DC, for its life.
class Bitmap {
  public:
    Bitmap(int w, int h, uint32_t fill)
        : pixels(static_cast<size_t>(w) * h, fill), width(w), height(h),
          surface(std::make_shared<gdi::Surface>(pixels.data(), w, h, w)) {
        context.Select(surface);
        dc = context.Handle();
    }
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    // Every pixel different, so a pixel taken from the wrong place shows.
    void FillPattern(uint32_t top) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                At(x, y) = top | static_cast<uint32_t>(y) << 12 | static_cast<uint32_t>(x);
    }

    std::vector<uint32_t> pixels;
    int width;
    int height;
    std::shared_ptr<gdi::Surface> surface;
    gdi::DeviceContext context;
    HDC dc = 0;
};

// Compares the whole surface with the expected image and names the first wrong pixels and the
// caller's line (std::source_location needs a newer clang than the sanitizer build uses).
void ExpectImage(const Bitmap& actual, const std::vector<uint32_t>& expected,
                 const std::string& what, int line = __builtin_LINE()) {
    ASSERT_EQ(actual.pixels.size(), expected.size());
    int wrong = 0;
    std::string report;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (actual.pixels[i] == expected[i])
            continue;
        if (++wrong <= 5) {
            char line[96];
            std::snprintf(line, sizeof line, "  (%d, %d): got %08X, expected %08X\n",
                          static_cast<int>(i % actual.width), static_cast<int>(i / actual.width),
                          actual.pixels[i], expected[i]);
            report += line;
        }
    }
    EXPECT_EQ(wrong, 0) << what << " (checked from line " << line << "): " << wrong
                        << " wrong pixels\n"
                        << report;
}

// A sink that records what it is handed.
class RecordingSink : public gdi::PresentSink {
  public:
    struct Call {
        const gdi::Surface* source;
        Rect srcRect;
        Rect destRect;
        std::vector<Rect> dirtySeen;
        bool allDirtySeen;
    };
    RecordingSink() {
        context.Select(*this);
        dc = context.Handle();
    }
    bool Present(const std::shared_ptr<gdi::Surface>& source, const Rect& srcRect,
                 const Rect& destRect) override {
        calls.push_back(
            {source.get(), srcRect, destRect, source->DirtyAreas(), source->AllDirty()});
        return accept;
    }
    std::vector<Call> calls;
    bool accept = true;
    gdi::DeviceContext context;
    HDC dc = 0;
};

TEST(Gdi32Table, HandlesNameTheirTargetsWhileTheyLive) {
    auto first = std::make_unique<Bitmap>(2, 2, 0);
    Bitmap second(2, 2, 0);
    EXPECT_NE(first->dc, 0u);
    EXPECT_NE(first->dc, second.dc);
    EXPECT_EQ(gdi::SurfaceOf(first->dc), first->surface.get());
    EXPECT_EQ(gdi::SurfaceOf(second.dc), second.surface.get());
    EXPECT_EQ(gdi::SinkOf(second.dc), nullptr);
    const HDC gone = first->dc;
    first.reset();
    EXPECT_EQ(gdi::SurfaceOf(gone), nullptr);
    EXPECT_EQ(gdi::SurfaceOf(0), nullptr);
    EXPECT_EQ(BitBlt(gone, 0, 0, 1, 1, second.dc, 0, 0, SRCCOPY), FALSE);
    EXPECT_EQ(BitBlt(second.dc, 0, 0, 1, 1, 0, 0, 0, SRCCOPY), FALSE);
    EXPECT_EQ(StretchBlt(second.dc, 0, 0, 2, 2, gone, 0, 0, 1, 1, SRCCOPY), FALSE);

    // A handle keeps its number while it is pointed at a sink and back; a new one names
    // nothing.
    gdi::DeviceContext empty;
    EXPECT_EQ(BitBlt(empty.Handle(), 0, 0, 1, 1, second.dc, 0, 0, SRCCOPY), FALSE);
    RecordingSink sink;
    const HDC dc = second.dc;
    second.context.Select(sink);
    EXPECT_EQ(gdi::SinkOf(dc), &sink);
    EXPECT_EQ(gdi::SurfaceOf(dc), nullptr);
    second.context.Select(second.surface);
    EXPECT_EQ(second.context.Handle(), dc);
    EXPECT_EQ(gdi::SurfaceOf(dc), second.surface.get());
}

TEST(Gdi32Table, TheHandleSharesTheSurfaceOwnership) {
    Bitmap source(4, 4, SourceColour);
    std::weak_ptr<gdi::Surface> watched;
    {
        gdi::DeviceContext context;
        auto surface = std::make_shared<gdi::Surface>(source.pixels.data(), 4, 4, 4);
        watched = surface;
        context.Select(std::move(surface));
        EXPECT_FALSE(watched.expired()) << "held by the handle alone";
        EXPECT_EQ(BitBlt(context.Handle(), 0, 0, 2, 2, source.dc, 0, 0, SRCCOPY), TRUE);
    }
    EXPECT_TRUE(watched.expired()) << "released with the handle";
}

TEST(Gdi32BitBlt, RasterOperationsActOnAllBitsInsideTheRectangleOnly) {
    struct Row {
        const char* name;
        DWORD rop;
        BOOL result;
        uint32_t inside;
    };
    const Row rows[] = {
        {"SRCCOPY", SRCCOPY, TRUE, SourceColour},
        {"SRCAND", SRCAND, TRUE, SourceColour & DestColour},
        {"SRCPAINT", SRCPAINT, TRUE, SourceColour | DestColour},
        {"NOTSRCCOPY is refused", 0x00330008, FALSE, DestColour},
        {"BLACKNESS is refused", 0x00000042, FALSE, DestColour},
    };
    for (const Row& row : rows) {
        Bitmap dest(9, 7, DestColour);
        Bitmap source(5, 5, SourceColour);
        EXPECT_EQ(BitBlt(dest.dc, 2, 3, 4, 3, source.dc, 1, 1, row.rop), row.result) << row.name;
        std::vector<uint32_t> expected(dest.pixels.size(), DestColour);
        for (int y = 3; y < 6; ++y)
            for (int x = 2; x < 6; ++x)
                expected[static_cast<size_t>(y) * 9 + x] = row.inside;
        ExpectImage(dest, expected, row.name);
    }
}

// The reference: each destination pixel that lies in the rectangle and whose source pixel
// lies on the source takes that pixel.
std::vector<uint32_t> ReferenceBlit(Bitmap& dest, Bitmap& source, int x, int y, int w, int h,
                                    int srcX, int srcY) {
    std::vector<uint32_t> expected = dest.pixels;
    for (int dy = 0; dy < dest.height; ++dy)
        for (int dx = 0; dx < dest.width; ++dx) {
            const int64_t column = int64_t{dx} - x, row = int64_t{dy} - y;
            const int64_t sx = srcX + column, sy = srcY + row;
            if (column >= 0 && row >= 0 && column < w && row < h && sx >= 0 && sy >= 0 &&
                sx < source.width && sy < source.height)
                expected[static_cast<size_t>(dy) * dest.width + dx] =
                    source.At(static_cast<int>(sx), static_cast<int>(sy));
        }
    return expected;
}

TEST(Gdi32BitBlt, ClipsToBothSurfaces) {
    struct Row {
        const char* name;
        int x, y, width, height, srcX, srcY;
        BOOL result;
    };
    const Row rows[] = {
        {"inside both", 1, 2, 4, 3, 2, 1, TRUE},
        {"negative destination origin", -2, -1, 5, 4, 0, 0, TRUE},
        {"negative source origin", 3, 3, 5, 4, -2, -3, TRUE},
        {"both origins negative", -1, 2, 6, 4, -2, -1, TRUE},
        {"beyond the destination's right and bottom", 8, 6, 5, 5, 0, 0, TRUE},
        {"beyond the source's right and bottom", 0, 0, 6, 6, 4, 3, TRUE},
        {"whole destination from a larger rectangle", -3, -3, 20, 20, -3, -3, TRUE},
        {"wholly left of the destination", -6, 0, 5, 3, 0, 0, TRUE},
        {"wholly below the destination", 0, 8, 5, 3, 0, 0, TRUE},
        {"wholly outside the source", 0, 0, 3, 3, 7, 0, TRUE},
        {"source entirely above", 0, 0, 3, 3, 0, -3, TRUE},
        {"zero width", 1, 1, 0, 3, 0, 0, TRUE},
        {"zero height", 1, 1, 3, 0, 0, 0, TRUE},
        {"largest size", 2, 2, INT_MAX, INT_MAX, 1, 1, TRUE},
        {"far negative origin", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, TRUE},
        {"negative width is refused", 5, 1, -3, 2, 0, 0, FALSE},
        {"negative height is refused", 1, 5, 2, -3, 0, 0, FALSE},
    };
    for (const Row& row : rows) {
        Bitmap dest(10, 8, DestColour);
        Bitmap source(7, 5, 0);
        source.FillPattern(0xFE000000);
        const std::vector<uint32_t> expected =
            row.result ? ReferenceBlit(dest, source, row.x, row.y, row.width, row.height, row.srcX,
                                       row.srcY)
                       : dest.pixels;
        EXPECT_EQ(BitBlt(dest.dc, row.x, row.y, row.width, row.height, source.dc, row.srcX,
                         row.srcY, SRCCOPY),
                  row.result)
            << row.name;
        ExpectImage(dest, expected, row.name);
    }
}

TEST(Gdi32BitBlt, OverlappingBlitWithinOneSurfaceReadsTheOriginalPixels) {
    struct Row {
        const char* name;
        int x, y, srcX, srcY;
    };
    const Row rows[] = {
        {"right by one", 3, 2, 2, 2}, {"left by one", 2, 2, 3, 2}, {"down by one", 2, 3, 2, 2},
        {"up by one", 2, 2, 2, 3},    {"down right", 3, 3, 1, 2},  {"up left", 1, 1, 3, 2},
        {"onto itself", 2, 2, 2, 2},
    };
    const std::pair<DWORD, const char*> operations[] = {
        {SRCCOPY, "SRCCOPY"}, {SRCAND, "SRCAND"}, {SRCPAINT, "SRCPAINT"}};
    for (const auto& [rop, ropName] : operations)
        for (const Row& row : rows) {
            Bitmap surface(9, 8, 0);
            surface.FillPattern(0x5A000000);
            Bitmap original(9, 8, 0);
            original.pixels = surface.pixels;
            std::vector<uint32_t> expected = surface.pixels;
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 5; ++dx) {
                    uint32_t& out = expected[static_cast<size_t>(row.y + dy) * 9 + row.x + dx];
                    const uint32_t in = original.At(row.srcX + dx, row.srcY + dy);
                    out = rop == SRCCOPY ? in : rop == SRCAND ? out & in : out | in;
                }
            const std::string name = std::string(row.name) + ", " + ropName;
            EXPECT_EQ(BitBlt(surface.dc, row.x, row.y, 5, 4, surface.dc, row.srcX, row.srcY, rop),
                      TRUE)
                << name;
            ExpectImage(surface, expected, name);
        }
}

TEST(Gdi32Dirty, BlitsRecordTheirClippedAreas) {
    Bitmap buffer(64, 48, 0);
    Bitmap sheet(20, 20, SourceColour);
    gdi::Surface& dirt = *buffer.surface;
    EXPECT_TRUE(dirt.AllDirty()) << "a new surface is wholly dirty";
    BitBlt(buffer.dc, 1, 1, 4, 4, sheet.dc, 0, 0, SRCCOPY);
    EXPECT_TRUE(dirt.DirtyAreas().empty()) << "nothing is listed while the whole surface is dirty";

    dirt.ClearDirty();
    BitBlt(buffer.dc, 60, -2, 10, 6, sheet.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dirt.DirtyAreas(), (std::vector<Rect>{{60, 0, 4, 4}})) << "clipped to the surface";

    dirt.ClearDirty();
    // An actor: erased, then its mask and sprite drawn a step further on.
    BitBlt(buffer.dc, 10, 10, 8, 6, sheet.dc, 0, 0, SRCCOPY);
    BitBlt(buffer.dc, 12, 11, 8, 6, sheet.dc, 0, 0, SRCAND);
    BitBlt(buffer.dc, 12, 11, 8, 6, sheet.dc, 0, 0, SRCPAINT);
    // Another far away, and a blit wholly outside.
    BitBlt(buffer.dc, 40, 30, 5, 5, sheet.dc, 0, 0, SRCCOPY);
    BitBlt(buffer.dc, 100, 100, 5, 5, sheet.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dirt.DirtyAreas(), (std::vector<Rect>{{10, 10, 10, 7}, {40, 30, 5, 5}}));
    EXPECT_FALSE(dirt.AllDirty());

    dirt.ClearDirty();
    for (int i = 0; i < 100; ++i)
        BitBlt(buffer.dc, (i % 16) * 4, (i / 16) * 4 + (i % 2) * 2, 1, 1, sheet.dc, 0, 0, SRCCOPY);
    EXPECT_TRUE(dirt.AllDirty()) << "many scattered areas give up on the list";
    EXPECT_TRUE(dirt.DirtyAreas().empty());

    dirt.ClearDirty();
    StretchBlt(buffer.dc, -5, 40, 20, 20, sheet.dc, 0, 0, 10, 10, SRCCOPY);
    EXPECT_EQ(dirt.DirtyAreas(), (std::vector<Rect>{{0, 40, 15, 8}})) << "a stretch onto memory";

    // Each clear gets a stamp of its own; re-pointing the surface makes it wholly dirty.
    const uint64_t stamp = dirt.ClearDirty();
    EXPECT_EQ(dirt.DirtyStamp(), stamp);
    EXPECT_NE(sheet.surface->ClearDirty(), stamp);
    BitBlt(buffer.dc, 1, 1, 2, 2, sheet.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dirt.DirtyStamp(), stamp) << "a write keeps the stamp";
    EXPECT_GT(dirt.ClearDirty(), stamp);
    dirt.Attach(buffer.pixels.data(), 32, 24, 64);
    EXPECT_TRUE(dirt.AllDirty());
    EXPECT_EQ(dirt.Width(), 32);
}

// The source pixel a destination pixel of a stretch samples, by the nearest-pixel rule.
int Sample(int d, int destLength, int srcStart, int srcLength) {
    return srcStart +
           static_cast<int>((2 * int64_t{d} + 1) * srcLength / (2 * int64_t{destLength}));
}

TEST(Gdi32StretchBlt, EveryPixelSamplesTheNearestSourcePixel) {
    struct Row {
        const char* name;
        int destWidth, destHeight; // the destination surface
        Rect dest;
        Rect src;
    };
    const Row rows[] = {
        {"640x480 to 1920x1080", 1920, 1080, {0, 0, 1920, 1080}, {0, 0, 640, 480}},
        {"640x480 to 1280x960", 1280, 960, {0, 0, 1280, 960}, {0, 0, 640, 480}},
        {"640x480 to 3840x2160", 3840, 2160, {0, 0, 3840, 2160}, {0, 0, 640, 480}},
        {"shrunk, from an inner rectangle", 300, 200, {7, 5, 250, 170}, {33, 21, 500, 400}},
        {"one pixel to many", 50, 40, {3, 4, 41, 29}, {100, 100, 1, 1}},
        {"640x480 to 1366x768", 1366, 768, {0, 0, 1366, 768}, {0, 0, 640, 480}},
        {"same width, taller", 640, 1000, {0, 0, 640, 999}, {0, 0, 640, 480}},
    };
    Bitmap source(640, 480, 0);
    source.FillPattern(0xAB000000);
    for (const Row& row : rows) {
        Bitmap dest(row.destWidth, row.destHeight, Poison);
        ASSERT_EQ(StretchBlt(dest.dc, row.dest.x, row.dest.y, row.dest.width, row.dest.height,
                             source.dc, row.src.x, row.src.y, row.src.width, row.src.height,
                             SRCCOPY),
                  TRUE)
            << row.name;
        std::vector<uint32_t> expected(dest.pixels.size(), Poison);
        for (int dy = 0; dy < row.dest.height; ++dy)
            for (int dx = 0; dx < row.dest.width; ++dx)
                expected[static_cast<size_t>(row.dest.y + dy) * row.destWidth + row.dest.x + dx] =
                    source.At(Sample(dx, row.dest.width, row.src.x, row.src.width),
                              Sample(dy, row.dest.height, row.src.y, row.src.height));
        ExpectImage(dest, expected, row.name);
    }
}

TEST(Gdi32StretchBlt, ClipsToDestinationAndSourceKeepingTheMapping) {
    struct Row {
        const char* name;
        Rect dest;
        Rect src;
    };
    const Row rows[] = {
        {"destination rectangle off the top left", {-7, -5, 40, 30}, {0, 0, 16, 12}},
        {"destination rectangle off the bottom right", {20, 15, 40, 30}, {0, 0, 16, 12}},
        {"source rectangle off the top left", {0, 0, 40, 30}, {-4, -3, 16, 12}},
        {"source rectangle off the bottom right", {2, 3, 30, 24}, {6, 4, 16, 12}},
        {"three times, starting inside a run", {-7, -5, 48, 36}, {0, 0, 16, 12}},
        {"twice, cut on both sides", {-3, 1, 64, 24}, {-1, 0, 32, 12}},
        {"six times into a narrow clip", {-2, 0, 60, 20}, {0, 0, 10, 4}},
        {"destination wholly outside", {40, 0, 10, 10}, {0, 0, 5, 5}},
        {"source wholly outside", {0, 0, 10, 10}, {20, 0, 5, 5}},
    };
    Bitmap source(16, 12, 0);
    source.FillPattern(0xAB000000);
    for (const Row& row : rows) {
        Bitmap dest(32, 24, Poison);
        EXPECT_EQ(StretchBlt(dest.dc, row.dest.x, row.dest.y, row.dest.width, row.dest.height,
                             source.dc, row.src.x, row.src.y, row.src.width, row.src.height,
                             SRCCOPY),
                  TRUE)
            << row.name;
        std::vector<uint32_t> expected(dest.pixels.size(), Poison);
        for (int dy = 0; dy < row.dest.height; ++dy)
            for (int dx = 0; dx < row.dest.width; ++dx) {
                const int x = row.dest.x + dx, y = row.dest.y + dy;
                const int sx = Sample(dx, row.dest.width, row.src.x, row.src.width);
                const int sy = Sample(dy, row.dest.height, row.src.y, row.src.height);
                if (x >= 0 && y >= 0 && x < 32 && y < 24 && sx >= 0 && sy >= 0 && sx < 16 &&
                    sy < 12)
                    expected[static_cast<size_t>(y) * 32 + x] = source.At(sx, sy);
            }
        ExpectImage(dest, expected, row.name);
    }
}

TEST(Gdi32StretchBlt, SizesAndOperations) {
    struct Row {
        const char* name;
        int width, height, srcWidth, srcHeight;
        DWORD rop;
        BOOL result;
        bool changes;
    };
    const Row rows[] = {
        {"one to one with SRCAND works as BitBlt", 4, 4, 4, 4, SRCAND, TRUE, true},
        {"stretching with SRCAND is refused", 8, 8, 4, 4, SRCAND, FALSE, false},
        {"mirrored width is refused", -8, 8, 4, 4, SRCCOPY, FALSE, false},
        {"mirrored source height is refused", 8, 8, 4, -4, SRCCOPY, FALSE, false},
        {"zero destination width draws nothing", 0, 8, 4, 4, SRCCOPY, TRUE, false},
        {"zero source height draws nothing", 8, 8, 4, 0, SRCCOPY, TRUE, false},
        {"unknown operation is refused", 8, 8, 4, 4, 0x00330008, FALSE, false},
    };
    for (const Row& row : rows) {
        Bitmap dest(10, 10, DestColour);
        Bitmap source(6, 6, SourceColour);
        const std::vector<uint32_t> before = dest.pixels;
        EXPECT_EQ(StretchBlt(dest.dc, 1, 1, row.width, row.height, source.dc, 0, 0, row.srcWidth,
                             row.srcHeight, row.rop),
                  row.result)
            << row.name;
        EXPECT_EQ(dest.pixels != before, row.changes) << row.name;
        if (row.rop == SRCAND && row.changes) {
            EXPECT_EQ(dest.At(1, 1), SourceColour & DestColour) << row.name;
        }
    }
}

TEST(Gdi32StretchCopy, PaintsOnlyInsideTheClip) {
    Bitmap source(64, 48, 0);
    source.FillPattern(0x12000000);
    Bitmap whole(200, 150, Poison);
    const Rect destRect{-3, 2, 190, 140};
    gdi::StretchCopy(*source.surface, {0, 0, 64, 48}, *whole.surface, destRect, destRect);
    const Rect clip{50, 40, 33, 21};
    Bitmap clipped(200, 150, Poison);
    clipped.surface->ClearDirty();
    gdi::StretchCopy(*source.surface, {0, 0, 64, 48}, *clipped.surface, destRect, clip);
    std::vector<uint32_t> expected(clipped.pixels.size(), Poison);
    for (int y = clip.y; y < clip.y + clip.height; ++y)
        for (int x = clip.x; x < clip.x + clip.width; ++x)
            expected[static_cast<size_t>(y) * 200 + x] = whole.At(x, y);
    ExpectImage(clipped, expected, "clipped stretch");
    EXPECT_TRUE(clipped.surface->DirtyAreas().empty()) << "the copy marks nothing";
}

// Onto a sink's handle a blit is handed over as it is: gdi paints nothing, keeps nothing and
// leaves the source's dirty record to the sink.
TEST(Gdi32Sink, BlitsOntoASinkAreHandedOverAsTheyAre) {
    RecordingSink sink;
    Bitmap buffer(640, 480, 0);
    Bitmap sheet(50, 50, SourceColour);
    buffer.surface->ClearDirty();
    BitBlt(buffer.dc, 5, 6, 7, 8, sheet.dc, 0, 0, SRCCOPY);

    ASSERT_EQ(StretchBlt(sink.dc, 0, 0, 1920, 1080, buffer.dc, 0, 0, 640, 480, SRCCOPY), TRUE);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].source, buffer.surface.get());
    EXPECT_EQ(sink.calls[0].srcRect, (Rect{0, 0, 640, 480}));
    EXPECT_EQ(sink.calls[0].destRect, (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(sink.calls[0].dirtySeen, (std::vector<Rect>{{5, 6, 7, 8}}));
    EXPECT_EQ(buffer.surface->DirtyAreas(), (std::vector<Rect>{{5, 6, 7, 8}}))
        << "the record is the sink's to clear";

    // One to one is handed over too, and so is an area reaching past the source.
    EXPECT_EQ(BitBlt(sink.dc, 10, 20, 640, 480, buffer.dc, 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(StretchBlt(sink.dc, 10, 20, 700, 500, buffer.dc, -5, 0, 700, 500, SRCCOPY), TRUE);
    ASSERT_EQ(sink.calls.size(), 3u);
    EXPECT_EQ(sink.calls[1].destRect, (Rect{10, 20, 640, 480}));
    EXPECT_EQ(sink.calls[2].srcRect, (Rect{-5, 0, 700, 500}));

    struct Row {
        const char* name;
        BOOL result;
        std::function<BOOL()> blit;
    };
    const Row refused[] = {
        {"SRCAND stretched", FALSE,
         [&] { return StretchBlt(sink.dc, 0, 0, 1920, 1080, buffer.dc, 0, 0, 640, 480, SRCAND); }},
        {"SRCPAINT one to one", FALSE,
         [&] { return BitBlt(sink.dc, 0, 0, 640, 480, buffer.dc, 0, 0, SRCPAINT); }},
        {"reading from a sink", FALSE,
         [&] { return StretchBlt(buffer.dc, 0, 0, 640, 480, sink.dc, 0, 0, 64, 48, SRCCOPY); }},
        {"zero size", TRUE,
         [&] { return BitBlt(sink.dc, 0, 0, 0, 480, buffer.dc, 0, 0, SRCCOPY); }},
        {"negative size", FALSE,
         [&] { return StretchBlt(sink.dc, 0, 0, -5, 480, buffer.dc, 0, 0, 640, 480, SRCCOPY); }},
    };
    for (const Row& row : refused) {
        EXPECT_EQ(row.blit(), row.result) << row.name;
        EXPECT_EQ(sink.calls.size(), 3u) << row.name << ": not handed over";
    }

    sink.accept = false;
    EXPECT_EQ(BitBlt(sink.dc, 0, 0, 8, 8, buffer.dc, 0, 0, SRCCOPY), FALSE)
        << "the sink's refusal is the call's result";
}

} // namespace
