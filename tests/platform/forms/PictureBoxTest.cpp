// Picture boxes: the kept image behind hDC, auto size, pictures copied between boxes, and
// the window surface that paints what is stretched onto it.
#include "platform/forms/PictureBox.h"
#include "common/FormsFixture.h"
#include "platform/forms/Screen.h"
#include "platform/forms/detail/Access.h"
#include "platform/forms/detail/FormsState.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/win32/gdi32.h"
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

namespace {

// Horizontal and vertical scales are kept apart because the two logical resolutions can differ. At
// 96 dpi both give 15, so 200 pixels are 3000 twips.
double Twips(int pixels) {
    return pixels * forms::Screen::TwipsPerPixelX();
}
double TwipsDown(int pixels) {
    return pixels * forms::Screen::TwipsPerPixelY();
}

class PictureForm : public forms::Form {
  public:
    PictureForm() {
        SetCaption("Pictures");
        SetBorderStyle(forms::BorderStyle::None);
        SetBackColor(0x000000);
        Move(0, 0, Twips(200), TwipsDown(150));
        // These two boxes are hidden and serve as drawing memory: with auto redraw on, each keeps
        // an image that its hDC draws into.
        for (forms::PictureBox* box : {&kept, &sheet}) {
            box->SetVisible(false);
            box->SetScaleModePixel(true);
            box->SetAutoRedraw(true);
        }
        // Its three bytes all differ, so a swap of colour channels would show in the pixel checks.
        kept.SetBackColor(0x123456);
        kept.Move(0, 0, Twips(20), TwipsDown(10));
        // Gets no Move: its size comes from the picture that SetUp loads.
        sheet.SetAutoSize(true);
        screen.SetBackColor(0x000000);
        screen.SetScaleModePixel(true);
        // Without auto redraw the box's hDC leads to the window rather than to a kept image.
        screen.SetAutoRedraw(false);
        // Shown cuts out this same rectangle, 10, 20, 80x60 in pixels, so the two must change
        // together.
        screen.Move(Twips(10), TwipsDown(20), Twips(80), TwipsDown(60));
        screen.ZOrder();
    }
    forms::PictureBox kept{*this};
    forms::PictureBox sheet{*this};
    forms::PictureBox screen{*this};
};

// A 4x3 picture with a distinct colour per pixel, written as a BMP file.
class PictureFile {
  public:
    PictureFile() {
        QImage image(4, 3, QImage::Format_RGB32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                image.setPixel(x, y, Colour(x, y));
        path = dir.filePath("pattern.bmp");
        image.save(path, "BMP");
    }
    static uint32_t Colour(int x, int y) {
        // Red depends on x and green on y, so swapped axes are noticed. Pixel (3,2) is 0xFF61625A.
        // The additions bind tighter than the shifts, and the largest sums stay within a byte, so
        // no channel spills into the next.
        return 0xFF000000u | (0x20 * x + 1) << 16 | (0x30 * y + 2) << 8 | 0x5A;
    }
    // Removes the directory with the file when the object goes, so path is good for as long as the
    // PictureFile lives.
    QTemporaryDir dir;
    QString path;
};

uint32_t Rgb(const QImage& image, int x, int y) {
    // Drops the alpha byte, which Format_RGB32 reads back as FF, so that colours compare as plain
    // RRGGBB.
    return image.pixel(x, y) & 0xFFFFFF;
}

// Each pixel of image within area is the nearest-pixel stretch of the 4x3 pattern over it,
// and every pixel of image outside it is outside.
void ExpectStretch(const QImage& image, const QRect& area, uint32_t outside) {
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            uint32_t expected = outside;
            if (area.contains(x, y)) {
                // Maps the centre of the target pixel back to the source in whole numbers. In an
                // area 80 wide, offset 19 gives 39 * 4 / 160 = 0 and offset 20 gives 41 * 4 / 160
                // = 1, so each source column covers 20 pixels. The 4 here and the 3 below are the
                // pattern's size.
                const int sx = (2 * (x - area.x()) + 1) * 4 / (2 * area.width());
                const int sy = (2 * (y - area.y()) + 1) * 3 / (2 * area.height());
                expected = PictureFile::Colour(sx, sy) & 0xFFFFFF;
            }
            // The first three wrong pixels are reported one by one. The counter goes up for every
            // wrong one, so the total below is complete.
            if (Rgb(image, x, y) != expected && wrong++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << Rgb(image, x, y)
                              << ", expected " << expected;
        }
    EXPECT_EQ(0, wrong) << "pixels wrong";
}
// The failures name the caller's line.
#define EXPECT_STRETCH(image, area, outside)                                                       \
    do {                                                                                           \
        SCOPED_TRACE("stretch check");                                                             \
        ExpectStretch(image, area, outside);                                                       \
    } while (0)

class PictureBoxTest : public FormsTest {
  protected:
    void SetUp() override {
        // Every test starts with the form loaded but not shown; a later Show of PictureForm shows
        // this same object.
        form = &forms::Load<PictureForm>();
        form->sheet.LoadPicture(file.path.toStdString());
    }
    PictureFile file;
    // Not owned: the form belongs to the forms library, and the pointer is dead once the form is
    // unloaded.
    PictureForm* form = nullptr;
};

TEST_F(PictureBoxTest, KeptImageIsTheBackColourOfTheBoxSize) {
    const QImage& image = forms::detail::KeptImageOf(form->kept);
    // An ASSERT, since the loops below read pixels that must lie within the image.
    ASSERT_EQ(QSize(20, 10), image.size());
    EXPECT_EQ(QImage::Format_RGB32, image.format());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(0x123456u, Rgb(image, x, y)) << x << "," << y;
    gdi::Surface* surface = gdi::SurfaceOf(form->kept.hDC());
    ASSERT_NE(nullptr, surface);
    // A handle leads either to memory, as here, or to a window sink; the window box further down
    // gives the opposite answers.
    EXPECT_EQ(nullptr, gdi::SinkOf(form->kept.hDC()));
    // The surface and the image share the same memory, so drawing through the handle changes the
    // image without a copy. constBits is used because bits() could detach a shared QImage and give
    // another address.
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(image.constBits()), surface->Row(0));
}

TEST_F(PictureBoxTest, AutoSizeTakesThePictureSizeUnderTheSameHandle) {
    const HDC before = form->sheet.hDC();
    EXPECT_EQ(QSize(4, 3), forms::detail::WidgetOf(form->sheet)->size());
    EXPECT_DOUBLE_EQ(Twips(4), form->sheet.Width());
    EXPECT_DOUBLE_EQ(TwipsDown(3), form->sheet.Height());
    ASSERT_EQ(QSize(4, 3), forms::detail::KeptImageOf(form->sheet).size());
    EXPECT_EQ(PictureFile::Colour(3, 2) & 0xFFFFFF,
              Rgb(forms::detail::KeptImageOf(form->sheet), 3, 2));

    // A bigger picture from another box: the box grows, the handle stays.
    form->kept.SetAutoSize(true);
    // With auto size on, kept goes from 20x10 to the 4x3 of the copied picture.
    form->kept.SetPicture(form->sheet);
    EXPECT_EQ(QSize(4, 3), forms::detail::KeptImageOf(form->kept).size());
    EXPECT_EQ(PictureFile::Colour(1, 1) & 0xFFFFFF,
              Rgb(forms::detail::KeptImageOf(form->kept), 1, 1));
    // The handle was read from sheet, so this shows that handing its picture to another box leaves
    // it unchanged.
    EXPECT_EQ(before, form->sheet.hDC());
    // Looked up after the size change: the surface behind the handle must report the new size and
    // point at the new image's memory, not the old.
    gdi::Surface* surface = gdi::SurfaceOf(form->kept.hDC());
    ASSERT_NE(nullptr, surface);
    EXPECT_EQ(4, surface->Width());
    EXPECT_EQ(3, surface->Height());
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(forms::detail::KeptImageOf(form->kept).constBits()),
              surface->Row(0));
}

TEST_F(PictureBoxTest, PictureWithoutAutoSizeSitsTopLeftOverTheBackColour) {
    form->kept.SetPicture(form->sheet);
    const QImage& image = forms::detail::KeptImageOf(form->kept);
    ASSERT_EQ(QSize(20, 10), image.size());
    // The last pixel of the picture. The next two checks take the first pixel to its right and the
    // first one below it, where the back colour must remain.
    EXPECT_EQ(PictureFile::Colour(3, 2) & 0xFFFFFF, Rgb(image, 3, 2));
    EXPECT_EQ(0x123456u, Rgb(image, 4, 2));
    EXPECT_EQ(0x123456u, Rgb(image, 0, 3));
}

TEST_F(PictureBoxTest, BitBltDrawsIntoTheKeptImage) {
    // Fills columns 5 to 8 and rows 2 to 4: (5,2) receives pattern pixel (0,0) and (8,4) receives
    // (3,2).
    ASSERT_EQ(TRUE, BitBlt(form->kept.hDC(), 5, 2, 4, 3, form->sheet.hDC(), 0, 0, SRCCOPY));
    const QImage& image = forms::detail::KeptImageOf(form->kept);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 5 && x < 9 && y >= 2 && y < 5;
            const uint32_t expected =
                inside ? PictureFile::Colour(x - 5, y - 2) & 0xFFFFFF : 0x123456u;
            ASSERT_EQ(expected, Rgb(image, x, y)) << x << "," << y;
        }
}

TEST_F(PictureBoxTest, MissingOrBrokenPictureIsARunTimeError) {
    try {
        form->kept.LoadPicture(file.dir.filePath("absent.bmp").toStdString());
        ADD_FAILURE() << "no error";
    } catch (const runtime::RuntimeError& error) {
        // A file that is absent and a file that cannot be read as a picture give different
        // numbers, 53 here and 481 below.
        EXPECT_EQ(53, error.Number());
    }
    QFile broken(file.dir.filePath("broken.bmp"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Begins like a BMP but has no usable header after the two letters, so opening succeeds and
    // decoding fails.
    broken.write("BM not a picture");
    broken.close();
    try {
        form->kept.LoadPicture(broken.fileName().toStdString());
        ADD_FAILURE() << "no error";
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(481, error.Number());
    }
    EXPECT_EQ(QSize(20, 10), forms::detail::KeptImageOf(form->kept).size())
        << "the box is left as it was";
}

TEST_F(PictureBoxTest, WindowSurfacePaintsTheStretchedSource) {
    forms::Show<PictureForm>();
    EXPECT_EQ(nullptr, gdi::SurfaceOf(form->screen.hDC()));
    EXPECT_NE(nullptr, gdi::SinkOf(form->screen.hDC()));
    ASSERT_EQ(TRUE,
              StretchBlt(form->screen.hDC(), 0, 0, 80, 60, form->sheet.hDC(), 0, 0, 4, 3, SRCCOPY));
    // grab() has the widget paint itself into a pixmap, so this checks the box's own painting and
    // not what the display holds.
    EXPECT_STRETCH(forms::detail::WidgetOf(form->screen)->grab().toImage(), QRect(0, 0, 80, 60), 0);

    // A smaller area: the rest of the box shows its back colour.
    ASSERT_EQ(TRUE,
              StretchBlt(form->screen.hDC(), 8, 6, 40, 30, form->sheet.hDC(), 0, 0, 4, 3, SRCCOPY));
    // Outside the smaller area the expected colour is 0, so nothing of the earlier full-size
    // present may remain there. Each source pixel now covers 10 by 10.
    EXPECT_STRETCH(forms::detail::WidgetOf(form->screen)->grab().toImage(), QRect(8, 6, 40, 30), 0);
}

// What the window shows of the screen box (at 10, 20, 80x60 in the form), read back from
// the display: on X11 from the X server, past the toolkit's store.
QImage Shown(PictureForm& form) {
    // Lets pending paint events reach the window before it is read back.
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()
        ->grabWindow(forms::detail::WidgetOf(form)->winId())
        .toImage()
        .copy(10, 20, 80, 60);
}

void ShowExposed(PictureForm& form) {
    forms::Show<PictureForm>();
    // The native window handle exists only once the form is shown. ASSERT returns from this helper
    // alone, not from the calling test, and needs a void function to do so.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forms::detail::WidgetOf(form)->windowHandle()));
    QCoreApplication::processEvents();
}

// On X11 the presents after the first write straight into the window.
TEST_F(PictureBoxTest, WindowShowsEachPresent) {
    ShowExposed(*form);
    ASSERT_EQ(TRUE,
              StretchBlt(form->screen.hDC(), 0, 0, 80, 60, form->sheet.hDC(), 0, 0, 4, 3, SRCCOPY));
    EXPECT_STRETCH(Shown(*form), QRect(0, 0, 80, 60), 0);

    // A changed pixel of the source, presented again with the same geometry.
    ASSERT_EQ(TRUE, BitBlt(form->sheet.hDC(), 1, 1, 1, 1, form->kept.hDC(), 0, 0, SRCCOPY));
    ASSERT_EQ(TRUE,
              StretchBlt(form->screen.hDC(), 0, 0, 80, 60, form->sheet.hDC(), 0, 0, 4, 3, SRCCOPY));
    const QImage shown = Shown(*form);
    // (25,25) lies in the changed source pixel. (5,5) and (75,55) lie in the first and last source
    // pixels, which must keep their colours.
    EXPECT_EQ(0x123456u, Rgb(shown, 25, 25)) << "the changed area is repainted";
    EXPECT_EQ(PictureFile::Colour(0, 0) & 0xFFFFFF, Rgb(shown, 5, 5));
    EXPECT_EQ(PictureFile::Colour(3, 2) & 0xFFFFFF, Rgb(shown, 75, 55));
}

// A window that covered the box goes: the box shows the last present again, not what the
// toolkit held from an earlier one.
TEST_F(PictureBoxTest, ExposeRepaintsTheLastPresent) {
    ShowExposed(*form);
    ASSERT_EQ(TRUE,
              StretchBlt(form->screen.hDC(), 0, 0, 80, 60, form->sheet.hDC(), 0, 0, 4, 3, SRCCOPY));
    // Lets the first present be painted before the source changes. An outdated store would then
    // show 0x21325A, the pattern's own colour, at (25,25) instead of 0x123456.
    QCoreApplication::processEvents();
    ASSERT_EQ(TRUE, BitBlt(form->sheet.hDC(), 1, 1, 1, 1, form->kept.hDC(), 0, 0, SRCCOPY));
    ASSERT_EQ(TRUE,
              StretchBlt(form->screen.hDC(), 0, 0, 80, 60, form->sheet.hDC(), 0, 0, 4, 3, SRCCOPY));
    QCoreApplication::processEvents();

    QWidget cover;
    cover.setWindowFlags(Qt::FramelessWindowHint);
    cover.setStyleSheet("background: #ff00ff");
    cover.setGeometry(forms::detail::WidgetOf(*form)->geometry());
    cover.show();
    // The cover has to be on screen before it is hidden; otherwise nothing was covered and no
    // repaint would be tested.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cover.windowHandle()));
    cover.hide();
    // Leaves the window system time to report the uncovered area and the box time to repaint it.
    PumpFor(200);

    const QImage shown = Shown(*form);
    EXPECT_EQ(0x123456u, Rgb(shown, 25, 25));
    EXPECT_EQ(PictureFile::Colour(0, 0) & 0xFFFFFF, Rgb(shown, 5, 5));
    EXPECT_EQ(PictureFile::Colour(3, 2) & 0xFFFFFF, Rgb(shown, 75, 55));
}

// A form whose source box can go while the window box keeps its last present.
class SourceGoneForm : public forms::Form {
  public:
    SourceGoneForm() {
        SetCaption("Source gone");
        Move(0, 0, Twips(60), TwipsDown(60));
        // Held by pointer so that a test can destroy this box alone while the form and the screen
        // box live on.
        source = std::make_unique<forms::PictureBox>(*this);
        source->SetVisible(false);
        source->SetAutoRedraw(true);
        source->SetBackColor(0xFF0000);
        source->Move(0, 0, Twips(10), TwipsDown(10));
        // Green against the red of the source, so one pixel tells whether the box shows the
        // present or its own back colour.
        screen.SetBackColor(0x00FF00);
        screen.Move(0, 0, Twips(40), TwipsDown(40));
    }
    std::unique_ptr<forms::PictureBox> source;
    forms::PictureBox screen{*this};
};

// The X writer's cache of the connection (its graphics context and shared segment) is held
// by the windows that write, and goes with the last of them.
TEST_F(PictureBoxTest, WriterCacheGoesWithTheLastWindowThatWrites) {
    ShowExposed(*form);
    ASSERT_EQ(TRUE,
              StretchBlt(form->screen.hDC(), 0, 0, 80, 60, form->sheet.hDC(), 0, 0, 4, 3, SRCCOPY));
    ASSERT_EQ(TRUE, BitBlt(form->sheet.hDC(), 1, 1, 1, 1, form->kept.hDC(), 0, 0, SRCCOPY));
    // The second present matters: direct writes on X11 begin after the first one, so one present
    // alone would not need the cache.
    ASSERT_EQ(TRUE,
              StretchBlt(form->screen.hDC(), 0, 0, 80, 60, form->sheet.hDC(), 0, 0, 4, 3, SRCCOPY));
    const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
    // On X11 the cache must be alive now; on other platforms it must not have been made at all.
    EXPECT_EQ(onX11, !forms::detail::State().xConnection.expired());
    // Unloads the form too, so the fixture's form pointer must not be used after this.
    forms::UnloadAllForTesting();
    EXPECT_TRUE(forms::detail::State().xConnection.expired());
}

TEST_F(PictureBoxTest, WindowForgetsASourceThatIsGone) {
    forms::Show<SourceGoneForm>();
    SourceGoneForm& gone = *forms::Instance<SourceGoneForm>();
    ASSERT_EQ(TRUE, StretchBlt(gone.screen.hDC(), 0, 0, 40, 40, gone.source->hDC(), 0, 0, 10, 10,
                               SRCCOPY));
    EXPECT_EQ(0xFF0000u, Rgb(forms::detail::WidgetOf(gone.screen)->grab().toImage(), 20, 20));
    // The box still has this source as its last present. It must drop it and, at the next paint,
    // fall back to its green back colour instead of reading a destroyed image.
    gone.source.reset();
    EXPECT_EQ(0x00FF00u, Rgb(forms::detail::WidgetOf(gone.screen)->grab().toImage(), 20, 20));
}

TEST_F(PictureBoxTest, SourceOutlivesAWindowThatPresentedIt) {
    forms::Show<SourceGoneForm>();
    SourceGoneForm& gone = *forms::Instance<SourceGoneForm>();
    // The reverse order of the test above: here the presenting box goes first and the source
    // stays.
    auto window = std::make_unique<forms::PictureBox>(gone);
    window->Move(0, 0, Twips(20), TwipsDown(20));
    ASSERT_EQ(TRUE,
              StretchBlt(window->hDC(), 0, 0, 20, 20, gone.source->hDC(), 0, 0, 10, 10, SRCCOPY));
    // Saved beforehand, since the box cannot be asked for its handle after the reset.
    const HDC windowDc = window->hDC();
    window.reset();
    EXPECT_EQ(FALSE, StretchBlt(windowDc, 0, 0, 20, 20, gone.source->hDC(), 0, 0, 10, 10, SRCCOPY))
        << "the handle went with the box";
    // The source is drawn on and presented elsewhere as usual.
    ASSERT_EQ(TRUE, BitBlt(gone.source->hDC(), 0, 0, 10, 10, gone.source->hDC(), 0, 0, SRCCOPY));
    ASSERT_EQ(TRUE, StretchBlt(gone.screen.hDC(), 0, 0, 40, 40, gone.source->hDC(), 0, 0, 10, 10,
                               SRCCOPY));
    EXPECT_EQ(0xFF0000u, Rgb(forms::detail::WidgetOf(gone.screen)->grab().toImage(), 20, 20));
}

} // namespace
