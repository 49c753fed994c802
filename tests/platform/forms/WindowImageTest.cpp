// The window image: what it repaints on a present, and that neither a source nor a window
// that goes first leaves anything behind.
#include "platform/forms/detail/WindowImage.h"
#include "common/FormsFixture.h"
#include "platform/win32/gdi32.h"
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <memory>
#include <vector>

namespace {

using gdi::Rect;

constexpr QRgb Back = 0xFF00FF00;

// A top-level widget that shows a window image over a green background and records the
// areas it is asked to paint.
class ImageWidget : public QWidget {
  public:
    ImageWidget() : image(*this) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(0, 0, 200, 150);
    }
    forms::detail::WindowImage image;
    QRegion painted;

    // Runs pending paints and returns the area painted since the last call.
    QRegion TakePainted() {
        QCoreApplication::processEvents();
        const QRegion area = painted;
        painted = QRegion();
        return area;
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        painted += event->region();
        QPainter painter(this);
        for (const QRect& r : image.Paint(painter, event->region()))
            painter.fillRect(r, QColor::fromRgba(Back));
    }
};

// A 64x48 source with pixels of its own, every pixel different.
struct Source {
    Source() : pixels(64 * 48), surface(std::make_shared<gdi::Surface>(pixels.data(), 64, 48, 64)) {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0x00102030u + static_cast<uint32_t>(i);
    }
    std::vector<uint32_t> pixels;
    std::shared_ptr<gdi::Surface> surface;
};

std::unique_ptr<ImageWidget> ShownWidget() {
    auto widget = std::make_unique<ImageWidget>();
    widget->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    widget->TakePainted();
    return widget;
}

class WindowImageTest : public FormsTest {};

TEST_F(WindowImageTest, PresentRepaintsTheChangesOnlyWhileTheRecordIsItsOwn) {
    auto widget = ShownWidget();
    auto other = ShownWidget();
    Source buffer, second;
    const Rect full{0, 0, 64, 48};
    const Rect doubled{0, 0, 128, 96};
    const Rect moved{10, 10, 128, 96};
    // Source area (5, 6, 7x8) doubled, one pixel more on each side for the rounding.
    const QRegion changed(QRect(QPoint(9, 11), QPoint(24, 28)));
    auto change = [&] { buffer.surface->MarkDirty({5, 6, 7, 8}); };

    struct Step {
        const char* name;
        std::function<void()> before;
        Source* source;
        Rect dest;
        QRegion repainted;
    };
    const Step steps[] = {
        {"first present: all of it", [] {}, &buffer, doubled, QRegion(0, 0, 128, 96)},
        {"a change: that area", change, &buffer, doubled, changed},
        {"nothing changed: nothing", [] {}, &buffer, doubled, QRegion()},
        {"another destination: all", change, &buffer, moved, QRegion(10, 10, 128, 96)},
        {"wholly dirty source: all", [&] { buffer.surface->MarkAllDirty(); }, &buffer, moved,
         QRegion(10, 10, 128, 96)},
        {"another source: all", [] {}, &second, moved, QRegion(10, 10, 128, 96)},
        {"back to the first: all", change, &buffer, moved, QRegion(10, 10, 128, 96)},
        {"record cleared by another window: all",
         [&] {
             change();
             other->image.Present(buffer.surface, full, doubled);
             change();
         },
         &buffer, moved, QRegion(10, 10, 128, 96)},
        {"its own again: the change", change, &buffer, moved, changed.translated(10, 10)},
    };
    for (const Step& step : steps) {
        step.before();
        widget->TakePainted();
        ASSERT_TRUE(widget->image.Present(step.source->surface, full, step.dest)) << step.name;
        EXPECT_TRUE(step.source->surface->DirtyAreas().empty()) << step.name;
        EXPECT_FALSE(step.source->surface->AllDirty()) << step.name;
        EXPECT_EQ(widget->TakePainted(), step.repainted) << step.name;
    }
    EXPECT_FALSE(widget->image.Present(nullptr, full, doubled));

    // What it shows is the stretch of the source; the rest is the widget's own.
    const QImage shown = widget->grab().toImage();
    EXPECT_EQ(shown.pixel(10, 10) & 0xFFFFFF, buffer.pixels[0]);
    EXPECT_EQ(shown.pixel(10 + 127, 10 + 95) & 0xFFFFFF, buffer.pixels[64 * 48 - 1]);
    EXPECT_EQ(shown.pixel(5, 5), Back);
    EXPECT_EQ(shown.pixel(150, 120), Back);
}

TEST_F(WindowImageTest, ASourceThatGoesFirstLeavesTheAreaToTheWidget) {
    auto widget = ShownWidget();
    auto buffer = std::make_unique<Source>();
    ASSERT_TRUE(widget->image.Present(buffer->surface, {0, 0, 64, 48}, {0, 0, 128, 96}));
    EXPECT_EQ(widget->grab().toImage().pixel(20, 20) & 0xFFFFFF, buffer->pixels[10 * 64 + 10]);
    buffer.reset();
    // An expose now paints the widget's own background where the source was.
    widget->repaint();
    EXPECT_EQ(widget->grab().toImage().pixel(20, 20), Back);
    // And a new source presents as a first one.
    Source next;
    widget->TakePainted();
    ASSERT_TRUE(widget->image.Present(next.surface, {0, 0, 64, 48}, {0, 0, 128, 96}));
    EXPECT_EQ(widget->TakePainted(), QRegion(0, 0, 128, 96));
}

TEST_F(WindowImageTest, AWindowThatGoesFirstLeavesTheSourceAsItWas) {
    Source buffer;
    auto first = ShownWidget();
    ASSERT_TRUE(first->image.Present(buffer.surface, {0, 0, 64, 48}, {0, 0, 64, 48}));
    first.reset();
    // The source is written and presented elsewhere; nothing refers to the window gone.
    buffer.surface->MarkDirty({1, 1, 2, 2});
    EXPECT_EQ(buffer.surface->DirtyAreas(), (std::vector<Rect>{{1, 1, 2, 2}}));
    auto second = ShownWidget();
    ASSERT_TRUE(second->image.Present(buffer.surface, {0, 0, 64, 48}, {0, 0, 64, 48}));
    EXPECT_EQ(second->TakePainted(), QRegion(0, 0, 64, 48));
    buffer.surface->MarkDirty({1, 1, 2, 2});
    ASSERT_TRUE(second->image.Present(buffer.surface, {0, 0, 64, 48}, {0, 0, 64, 48}));
    EXPECT_EQ(second->TakePainted(), QRegion(0, 0, 4, 4));
}

// Through a device context over the image, a blit is a present.
TEST_F(WindowImageTest, ADeviceContextOverTheImagePresents) {
    auto widget = ShownWidget();
    Source buffer;
    gdi::DeviceContext window, memory;
    window.Select(widget->image);
    memory.Select(buffer.surface);
    ASSERT_EQ(TRUE,
              StretchBlt(window.Handle(), 0, 0, 128, 96, memory.Handle(), 0, 0, 64, 48, SRCCOPY));
    EXPECT_EQ(widget->TakePainted(), QRegion(0, 0, 128, 96));
    EXPECT_EQ(widget->grab().toImage().pixel(127, 95) & 0xFFFFFF, buffer.pixels[64 * 48 - 1]);
}

} // namespace
