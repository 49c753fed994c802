// Checks the built-in pictures against the rules the frame tick's drawing relies on: the sheet
// sizes and format, the two mask colours, black sprite pixels wherever the mask is transparent,
// the fish designs filling their frames, the mirror pairs, the bubble rings and the seamless
// background.
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

// Top-left corner and size in sheet pixels. The right and bottom edges are exclusive: {4, 4, 103,
// 48} covers x 4 to 106 and y 4 to 51.
struct Rect {
    int x, y, width, height;
};

// Index 0 holds frame 1, so read the table through frame(). The same rectangles apply to the
// sprite sheet and the mask. The tests take frames 1 to 16 as fish and 17 to 19 as bubbles.
constexpr std::array<Rect, 19> Frames = {{
    {4, 4, 103, 48},    {116, 5, 99, 45},    {227, 2, 119, 58},   {362, 3, 116, 53},
    {3, 66, 141, 55},   {155, 65, 108, 55},  {273, 63, 156, 58},  {433, 63, 61, 36},
    {21, 130, 116, 53}, {154, 128, 118, 59}, {284, 131, 100, 46}, {392, 130, 103, 50},
    {5, 188, 62, 38},   {69, 190, 157, 59},  {236, 190, 107, 57}, {355, 195, 142, 53},
    {460, 107, 4, 4},   {467, 106, 6, 5},    {476, 106, 6, 6},
}};

// Frame 1..8 and the frame that shows it mirrored.
constexpr std::array<std::pair<int, int>, 8> MirrorPairs = {
    {{1, 12}, {2, 11}, {3, 10}, {4, 9}, {5, 16}, {6, 15}, {7, 14}, {8, 13}}};

// QImage::pixel returns 0xAARRGGBB, so comparisons with these two constants cover the alpha byte
// as well, which is FF for an opaque pixel.
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;

// A file that is missing or cannot be decoded gives a null image, not an error here; the first
// test reports that case.
QImage load(const char* name) {
    return QImage(QString::fromUtf8(GLISK_SOURCE_DIR "/src/assets/") + QString::fromUtf8(name));
}

// The three pictures are loaded once for the whole suite and shared, so tests must only read them.
class AssetsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        s_sprite = new QImage(load("sprite.bmp"));
        s_mask = new QImage(load("mask.bmp"));
        s_background = new QImage(load("background.bmp"));
    }
    static void TearDownTestSuite() {
        delete s_sprite;
        delete s_mask;
        delete s_background;
    }

    // Frame numbers start at 1 and are not range-checked: frame(17) is Frames[16], while frame(0)
    // would index far outside the array.
    static const Rect& frame(int f) { return Frames[size_t(f - 1)]; }
    // Whether pixel (x, y) of frame f is part of the body.
    static bool opaque(int f, int x, int y) {
        // x and y count from the frame's corner: pixel (3, 2) of frame 2, which starts at (116,
        // 5), is sheet pixel (119, 7). Any mask colour but black counts as clear.
        return s_mask->pixel(frame(f).x + x, frame(f).y + y) == Black;
    }
    static QRgb colour(int f, int x, int y) {
        return s_sprite->pixel(frame(f).x + x, frame(f).y + y);
    }

    static QImage* s_sprite;
    static QImage* s_mask;
    static QImage* s_background;
};

QImage* AssetsTest::s_sprite = nullptr;
QImage* AssetsTest::s_mask = nullptr;
QImage* AssetsTest::s_background = nullptr;

TEST_F(AssetsTest, PicturesAreEightBitWithFullColourTable) {
    struct Row {
        const char* name;
        const QImage* image;
        QSize size;
    };
    const Row rows[] = {
        {"sprite", s_sprite, {500, 260}},
        {"mask", s_mask, {500, 260}},
        {"background", s_background, {640, 480}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Stops before the checks on size and palette, which would only add noise for a picture
        // that did not load.
        ASSERT_FALSE(row.image->isNull());
        EXPECT_EQ(row.image->size(), row.size);
        EXPECT_EQ(row.image->format(), QImage::Format_Indexed8);
        EXPECT_EQ(row.image->colorCount(), 256);
    }
}

TEST_F(AssetsTest, MaskIsTwoColouredAndSpriteBlackWhereMaskIsWhite) {
    // The loops below read a fixed 500 by 260 area of both sheets, and pixel() has no meaningful
    // result outside an image, so a wrong size has to end the test here.
    ASSERT_EQ(s_mask->size(), QSize(500, 260));
    ASSERT_EQ(s_sprite->size(), QSize(500, 260));
    // Violations are counted and checked once after the loops, so a bad sheet gives one failure
    // per rule instead of up to 130000.
    int outsideOpaque = 0;
    int otherColours = 0;
    int colouredTransparent = 0;
    for (int y = 0; y < 260; ++y) {
        for (int x = 0; x < 500; ++x) {
            const QRgb m = s_mask->pixel(x, y);
            if (m != White && m != Black) {
                ++otherColours;
            }
            const bool inside = std::any_of(Frames.begin(), Frames.end(), [&](const Rect& r) {
                return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            });
            if (!inside && m != White) {
                ++outsideOpaque;
            }
            // Drawing ANDs the scene with the mask and then ORs the sprite in. White keeps the
            // scene's bits, so a sprite pixel of 0x102030 there would add its bits to the scene;
            // only black leaves it unchanged.
            if (m == White && s_sprite->pixel(x, y) != Black) {
                ++colouredTransparent;
            }
        }
    }
    EXPECT_EQ(otherColours, 0) << "mask pixels neither white nor black";
    EXPECT_EQ(outsideOpaque, 0) << "mask pixels outside the frames that are not white";
    EXPECT_EQ(colouredTransparent, 0) << "sprite pixels not black where the mask is white";
}

TEST_F(AssetsTest, EachFishFillsItsFrameToWithinThreePixels) {
    for (int f = 1; f <= 16; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const Rect& r = frame(f);
        // The limits start inside out, so the first opaque pixel sets all four. A frame without
        // any leaves right at -1, which the ASSERT below catches.
        int left = r.width, right = -1, top = r.height, bottom = -1;
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                if (opaque(f, x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        ASSERT_GE(right, 0) << "empty frame";
        EXPECT_LE(left, 3);
        EXPECT_LE(top, 3);
        // The last column is width - 1, so three clear columns are allowed: in frame 1, 103 wide,
        // the body must reach column 99 or beyond.
        EXPECT_GE(right, r.width - 4);
        EXPECT_GE(bottom, r.height - 4);
    }
}

// Each design is drawn once at the size both frames of its pair can hold (the smaller width and
// the smaller height), at the top-left of the right-facing frame and, mirrored left to right, at
// the top-left of its partner; the rest of both frames is transparent.
TEST_F(AssetsTest, MirrorPairsAreEqualPixelForPixel) {
    for (const auto& [rightFrame, leftFrame] : MirrorPairs) {
        SCOPED_TRACE("frames " + std::to_string(rightFrame) + " and " + std::to_string(leftFrame));
        // Each dimension may come from a different frame: frames 3 (119x58) and 10 (118x59) share
        // 118x58.
        const int width = std::min(frame(rightFrame).width, frame(leftFrame).width);
        const int height = std::min(frame(rightFrame).height, frame(leftFrame).height);
        int different = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The mirror axis belongs to the common width, not to either frame's own: for
                // frames 3 and 10, column 0 is compared with column 117.
                const int mirroredX = width - 1 - x;
                if (opaque(rightFrame, x, y) != opaque(leftFrame, mirroredX, y) ||
                    colour(rightFrame, x, y) != colour(leftFrame, mirroredX, y)) {
                    ++different;
                }
            }
        }
        EXPECT_EQ(different, 0);
        int spill = 0;
        for (int f : {rightFrame, leftFrame}) {
            for (int y = 0; y < frame(f).height; ++y) {
                for (int x = 0; x < frame(f).width; ++x) {
                    // For frames 3 and 10 this covers column 118 of the first and row 58 of the
                    // second, which the comparison above does not reach.
                    if ((x >= width || y >= height) && opaque(f, x, y)) {
                        ++spill;
                    }
                }
            }
        }
        EXPECT_EQ(spill, 0) << "body pixels outside the common size";
    }
}

// A fish is narrowest at the root of its tail: away from the snout and the tail tip, the
// shortest opaque column of a right-facing fish lies in its left half.
TEST_F(AssetsTest, RightFacingFishHaveTheirTailAtTheLeft) {
    for (int f = 1; f <= 8; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const Rect& r = frame(f);
        int narrowest = -1;
        int narrowestHeight = r.height + 1;
        // A tenth of the width is left out at each end, since snout and tail tip are thin too:
        // frame 1 is searched from column 10 to 92.
        for (int x = r.width / 10; x < r.width - r.width / 10; ++x) {
            int top = r.height, bottom = -1;
            for (int y = 0; y < r.height; ++y) {
                if (opaque(f, x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
            // The extent runs from the topmost to the bottommost opaque pixel, so gaps between
            // them count as body. A column with no opaque pixel has extent 0.
            const int extent = bottom < 0 ? 0 : bottom - top + 1;
            // The strict comparison keeps the leftmost of equally short columns.
            if (extent < narrowestHeight) {
                narrowestHeight = extent;
                narrowest = x;
            }
        }
        EXPECT_LT(narrowest, r.width / 2);
    }
}

TEST_F(AssetsTest, BubblesAreGreyRingsAroundAClearCentre) {
    for (int f = 17; f <= 19; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const Rect& r = frame(f);
        int clearInside = 0, opaqueInside = 0, greys = 0, notGrey = 0;
        // Left, right, top and bottom. A corner pixel marks two sides at once.
        bool sides[4] = {false, false, false, false};
        QRgb lightest = 0, darkest = 0xFFFFFFFF;
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                const bool border = x == 0 || y == 0 || x == r.width - 1 || y == r.height - 1;
                if (!border) {
                    (opaque(f, x, y) ? opaqueInside : clearInside)++;
                    continue;
                }
                // Clear border pixels are allowed, so the corners of a ring may be left open.
                if (!opaque(f, x, y)) {
                    continue;
                }
                sides[0] |= x == 0;
                sides[1] |= x == r.width - 1;
                sides[2] |= y == 0;
                sides[3] |= y == r.height - 1;
                const QRgb c = colour(f, x, y);
                if (qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) > 60) {
                    ++greys;
                    // Whole QRgb values can be compared because greys with equal alpha sort by
                    // brightness: 0xFF505050 is less than 0xFF909090.
                    lightest = std::max(lightest, c);
                    darkest = std::min(darkest, c);
                } else {
                    ++notGrey;
                }
            }
        }
        EXPECT_GT(clearInside, 0);
        EXPECT_EQ(opaqueInside, 0) << "the ring is one pixel thick";
        EXPECT_TRUE(sides[0] && sides[1] && sides[2] && sides[3]) << "the ring closes";
        EXPECT_EQ(notGrey, 0);
        // Needed for the next check to mean anything: with no grey found, lightest and darkest
        // keep their differing start values and would pass as two shades.
        EXPECT_GT(greys, 0);
        EXPECT_NE(lightest, darkest) << "light and middle greys";
    }
}

TEST_F(AssetsTest, BackgroundRepeatsEvery256By128AndIsDarkBlue) {
    const QImage& b = *s_background;
    ASSERT_EQ(b.size(), QSize(640, 480));
    int seams = 0;
    long red = 0, green = 0, blue = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const QRgb c = b.pixel(x, y);
            // Each pixel is compared with the one a tile to the right and the one a tile below,
            // where those exist. If all agree, the whole picture repeats its top-left 256x128
            // block, including the partial tiles at the right and bottom edges.
            if ((x + 256 < 640 && b.pixel(x + 256, y) != c) ||
                (y + 128 < 480 && b.pixel(x, y + 128) != c)) {
                ++seams;
            }
            red += qRed(c);
            green += qGreen(c);
            blue += qBlue(c);
        }
    }
    EXPECT_EQ(seams, 0);
    EXPECT_GT(blue, red);
    EXPECT_GT(blue, green);
    // The mean blue per pixel, rounded down by integer division: a mean of 159.9 still passes.
    EXPECT_LT(blue / (640 * 480), 160) << "deep water is dark";
}

} // namespace
