// The display DC and CaptureDesktop: offscreen (the capture is black, the screen's size) and
// on a private X server whose root window holds a known pattern.
#include "RootPattern.h"
#include "picturelist/PictureHelpers.h"
#include "platform/forms/detail/FormWindow.h"
#include "platform/forms/Forms.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/detail/Access.h"
#include "platform/runtime/Rounding.h"
#include "platform/win32/gdi32.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace {

uint32_t Pixel(const QImage& image, int x, int y) {
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x] & 0xFFFFFF;
}

QSize ScreenPixels() {
    return QGuiApplication::primaryScreen()->geometry().size();
}

int32_t Whole(double value) {
    return runtime::RoundToInt32Saturated(value);
}

class HalfScreenForm : public forms::Form {
  public:
    HalfScreenForm() {
        SetBorderStyle(forms::BorderStyle::None);
        SetClientSize(forms::Screen::Width() / 2, forms::Screen::Height() / 2);
    }
};

// A form that measures in pixels, holding a box.
class PixelForm : public forms::Form {
  public:
    PixelForm() {
        SetScaleModePixel(true);
        SetClientSize(forms::Screen::TwipsPerPixelX() * 500, forms::Screen::TwipsPerPixelY() * 400);
        box.Move(0, 0, 400, 300);
        box.SetBackColor(0x123456);
    }
    forms::PictureBox box{*this};
};

// A form in twips holding a box larger than the screen.
class HugeBoxForm : public forms::Form {
  public:
    HugeBoxForm() {
        box.Move(0, 0, forms::Screen::Width() * 1.5, forms::Screen::Height() * 1.25);
        box.SetBackColor(0xFFFFFF);
    }
    forms::PictureBox box{*this};
};

class CaptureDesktopTest : public ::testing::Test {
  protected:
    void TearDown() override { forms::UnloadAllForTesting(); }
};

TEST_F(CaptureDesktopTest, DisplayDCs) {
    EXPECT_EQ(CreateDCA("PRINTER", "", "", nullptr), 0u);
    EXPECT_EQ(CreateDCA(nullptr, "", "", nullptr), 0u);
    const HDC display = CreateDCA("display", "", "", nullptr);
    ASSERT_NE(display, 0u);
    const gdi::Surface* surface = gdi::SurfaceOf(display);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(QSize(surface->Width(), surface->Height()), ScreenPixels());
    EXPECT_TRUE(surface->HasPixels());
    const HDC second = CreateDCA("DISPLAY", "", "", nullptr);
    EXPECT_NE(second, display);
    EXPECT_EQ(DeleteDC(display), TRUE);
    EXPECT_EQ(gdi::SurfaceOf(display), nullptr);
    EXPECT_EQ(DeleteDC(display), FALSE) << "only once";
    EXPECT_EQ(DeleteDC(second), TRUE);
    EXPECT_EQ(DeleteDC(12345), FALSE);
}

// Offscreen there is no display to read: the capture is black, the screen's size.
TEST_F(CaptureDesktopTest, OffscreenCapturesBlack) {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        GTEST_SKIP() << "offscreen only";
    const HDC display = CreateDCA("DISPLAY", "", "", nullptr);
    const gdi::Surface* surface = gdi::SurfaceOf(display);
    ASSERT_NE(surface, nullptr);
    bool black = true;
    for (int y = 0; y < surface->Height(); ++y)
        for (int x = 0; x < surface->Width(); ++x)
            black = black && surface->Row(y)[x] == 0;
    EXPECT_TRUE(black);
    DeleteDC(display);

    // A box larger than the screen: the black display, scaled up, covers all of it.
    auto& huge = forms::Load<HugeBoxForm>();
    CaptureDesktop(huge.box);
    const QImage& kept = forms::detail::KeptImageOf(huge.box);
    ASSERT_FALSE(kept.isNull()) << "the image stays once AutoRedraw is off";
    ASSERT_GT(kept.width(), ScreenPixels().width());
    int notBlack = 0;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x)
            notBlack += Pixel(kept, x, y) != 0;
    EXPECT_EQ(notBlack, 0);
    // And the box paints it, not its white back colour.
    const QImage painted = forms::detail::WidgetOf(huge.box)->grab().toImage();
    ASSERT_FALSE(painted.isNull());
    EXPECT_EQ(painted.pixel(5, 5) & 0xFFFFFF, 0u);

    // A form: its kept image, of its inner size, shows the capture.
    auto& form = forms::Load<HalfScreenForm>();
    CaptureDesktop(form);
    const QImage& image = forms::detail::WindowOf(form).KeptImage();
    ASSERT_EQ(image.size(), ScreenPixels() / 2);
    EXPECT_EQ(Pixel(image, 0, 0), 0u);
    EXPECT_EQ(Pixel(image, image.width() - 1, image.height() - 1), 0u);
}

// The source pixel that destination position i samples in a nearest-pixel stretch of
// srcLength onto destLength.
int Sampled(int i, int64_t srcLength, int64_t destLength) {
    return static_cast<int>((2 * int64_t{i} + 1) * srcLength / (2 * destLength));
}

class CaptureDesktopX11 : public CaptureDesktopTest {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server";
        const QSize size = PaintRootPattern();
        ASSERT_EQ(size, ScreenPixels());
        m_width = size.width();
        m_height = size.height();
    }
    int m_width = 0, m_height = 0;
};

TEST_F(CaptureDesktopX11, TheDisplayDCHoldsTheScreen) {
    const HDC display = CreateDCA("DISPLAY", "", "", nullptr);
    const gdi::Surface* surface = gdi::SurfaceOf(display);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->Width(), m_width);
    int wrong = 0;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            wrong += surface->Row(y)[x] != Pattern(x, y);
    EXPECT_EQ(wrong, 0);
    DeleteDC(display);
}

// A borderless form of half the screen's size shows the whole display at half size.
TEST_F(CaptureDesktopX11, HalfSizeFormShowsTheScreenAtHalfSize) {
    auto& form = forms::Load<HalfScreenForm>();
    CaptureDesktop(form);
    const QImage& image = forms::detail::WindowOf(form).KeptImage();
    ASSERT_EQ(image.size(), QSize(m_width / 2, m_height / 2));
    const int64_t destWidth = Whole(form.Width()), destHeight = Whole(form.Height());
    const int64_t srcWidth = Whole(forms::Screen::Width());
    const int64_t srcHeight = Whole(forms::Screen::Height());
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            wrong += Pixel(image, x, y) !=
                     Pattern(Sampled(x, srcWidth, destWidth), Sampled(y, srcHeight, destHeight));
    EXPECT_EQ(wrong, 0);
    // Every other pixel of the screen, across and down.
    EXPECT_EQ(Pixel(image, 10, 7), Pattern(21, 15));

    // Shown, the form puts the same on the screen.
    form.Move(0, 0);
    forms::Show<HalfScreenForm>();
    const QRect area(0, 0, image.width(), image.height());
    auto onScreen = [&] {
        const std::vector<uint32_t> shown = ReadRootArea(area);
        if (shown.size() != static_cast<size_t>(area.width()) * area.height())
            return false;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                if (shown[static_cast<size_t>(y) * area.width() + x] != Pixel(image, x, y))
                    return false;
        return true;
    };
    QElapsedTimer waited;
    waited.start();
    bool shown = false;
    while (!(shown = onScreen()) && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(shown) << "the form shows its kept image";
}

// In a box of a form that measures in pixels, the box's pixels stand for twips: the display
// covers only its top-left part, the box's size divided by the twips per pixel.
TEST_F(CaptureDesktopX11, BoxOfAPixelFormGetsTheScreenInItsTopLeftPart) {
    auto& form = forms::Load<PixelForm>();
    ASSERT_EQ(form.box.Width(), 400);
    CaptureDesktop(form.box);
    const QImage& image = forms::detail::KeptImageOf(form.box);
    ASSERT_EQ(image.size(), QSize(400, 300));
    const int64_t srcWidth = Whole(forms::Screen::Width());
    const int64_t srcHeight = Whole(forms::Screen::Height());
    int wrong = 0, covered = 0;
    int coveredWidth = 0, coveredHeight = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int sx = Sampled(x, srcWidth, 400), sy = Sampled(y, srcHeight, 300);
            const bool inside = sx < m_width && sy < m_height;
            wrong += Pixel(image, x, y) != (inside ? Pattern(sx, sy) : 0x123456u);
            if (inside) {
                ++covered;
                coveredWidth = std::max(coveredWidth, x + 1);
                coveredHeight = std::max(coveredHeight, y + 1);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_NEAR(coveredWidth, 400 / forms::Screen::TwipsPerPixelX(), 1.0);
    EXPECT_NEAR(coveredHeight, 300 / forms::Screen::TwipsPerPixelY(), 1.0);
    EXPECT_EQ(covered, coveredWidth * coveredHeight);
}

} // namespace
