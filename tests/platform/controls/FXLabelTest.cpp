// FXLabel: the picture at its numbered place, clipped to the label on black; text in its font.
#include "platform/controls/FXLabel.h"
#include "common/FormsFixture.h"
#include "platform/forms/Screen.h"
#include "platform/forms/detail/Access.h"
#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>
#include <limits>
#include <string>

namespace {

double AcrossTwips(int pixels) {
    return pixels * forms::Screen::TwipsPerPixelX();
}
double DownTwips(int pixels) {
    return pixels * forms::Screen::TwipsPerPixelY();
}

class LabelForm : public forms::Form {
  public:
    LabelForm() {
        SetBorderStyle(forms::BorderStyle::FixedSingle);
        SetClientSize(AcrossTwips(120), DownTwips(60));
        SetBackColor(0xC0C0C0);
        label.Move(0, 0, AcrossTwips(40), DownTwips(30));
    }
    controls::FXLabel label{*this};
};

// A 6x4 picture, every pixel its own colour (none of them black).
QRgb Colour(int x, int y) {
    return qRgb(40 + 30 * x, 60 + 40 * y, 200);
}

class FXLabelTest : public FormsTest {
  protected:
    void SetUp() override {
        QImage image(6, 4, QImage::Format_RGB32);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                image.setPixel(x, y, Colour(x, y));
        m_path = m_dir.filePath("picture.bmp").toStdString();
        ASSERT_TRUE(image.save(QString::fromStdString(m_path), "BMP"));
    }
    QImage Shown(controls::FXLabel& label) {
        return forms::detail::WidgetOf(label)->grab().toImage().convertToFormat(
            QImage::Format_RGB32);
    }
    QTemporaryDir m_dir;
    std::string m_path;
};

TEST_F(FXLabelTest, HandleIsAWindowOfItsOwn) {
    LabelForm& form = forms::Load<LabelForm>();
    EXPECT_NE(form.label.hWnd(), 0u);
    EXPECT_NE(form.label.hWnd(), form.hWnd());
    EXPECT_TRUE(forms::detail::WidgetOf(form.label)->testAttribute(Qt::WA_NativeWindow));
}

// Every pixel of the label: the picture's where it lands, black elsewhere, at places that
// put it inside, across each edge and wholly outside.
TEST_F(FXLabelTest, PictureAtItsPlaceClippedOnBlack) {
    struct Case {
        const char* name;
        int x, y;
    } cases[] = {
        {"inside", 5, 7},        {"top left", 0, 0},        {"across left", -3, 2},
        {"across right", 37, 1}, {"across bottom", 10, 28}, {"wholly left", -80, 10},
        {"wholly below", 4, 30},
    };
    LabelForm& form = forms::Load<LabelForm>();
    form.label.SetPicture(m_path);
    ASSERT_TRUE(form.label.HasPicture());
    for (const Case& c : cases) {
        form.label.SetProperty(67, c.x);
        form.label.SetProperty(68, c.y);
        EXPECT_EQ(form.label.Property(67), c.x) << c.name;
        EXPECT_EQ(form.label.Property(68), c.y) << c.name;
        const QImage shown = Shown(form.label);
        ASSERT_EQ(shown.size(), QSize(40, 30)) << c.name;
        int wrong = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const int px = x - c.x, py = y - c.y;
                const bool covered = px >= 0 && px < 6 && py >= 0 && py < 4;
                const QRgb expected = covered ? Colour(px, py) : qRgb(0, 0, 0);
                if ((shown.pixel(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF) && wrong++ < 3)
                    ADD_FAILURE() << c.name << ": pixel " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST_F(FXLabelTest, OtherPropertiesAndOddValuesChangeNothing) {
    LabelForm& form = forms::Load<LabelForm>();
    form.label.SetPicture(m_path);
    form.label.SetProperty(67, 12.5); // halves to even
    form.label.SetProperty(68, 13.5);
    EXPECT_EQ(form.label.Property(67), 12);
    EXPECT_EQ(form.label.Property(68), 14);
    form.label.SetProperty(1, 99);
    form.label.SetProperty(-5, 7);
    EXPECT_EQ(form.label.Property(67), 12);
    EXPECT_EQ(form.label.Property(1), 0);
    form.label.SetProperty(67, 1e300);
    form.label.SetProperty(68, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Shown(form.label).pixel(0, 0) & 0xFFFFFF, 0u); // wholly outside: all black
}

// The areas a widget is asked to paint.
class PaintLog : public QObject {
  public:
    // Two turns of the event loop: a new picture is shown on the first, the toolkit paints
    // on the next.
    QRegion Take() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QRegion area = m_painted;
        m_painted = QRegion();
        return area;
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

  private:
    QRegion m_painted;
};

// A change of the 6x4 picture's place is shown again where it was and where it is now, with
// the pixel of margin each side that a present of changes adds, clipped to the 40x30 label; a
// setting that moves nothing shows nothing again.
TEST_F(FXLabelTest, AMoveShowsAgainOnlyWhereThePictureWasAndIs) {
    forms::Show<LabelForm>();
    LabelForm& form = forms::Load<LabelForm>();
    QWidget* view = forms::detail::WidgetOf(form.label);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    PaintLog log;
    view->installEventFilter(&log);
    form.label.SetPicture(m_path);
    form.label.SetProperty(67, 5);
    form.label.SetProperty(68, 7);
    EXPECT_EQ(log.Take() & view->rect(), QRegion(view->rect())) << "a new picture: all of it";

    auto around = [](int x, int y) {
        return QRegion(QRect(x - 1, y - 1, 8, 6) & QRect(0, 0, 40, 30));
    };
    struct Step {
        const char* name;
        std::function<void()> change;
        QRegion shown;
    };
    const Step steps[] = {
        {"across", [&] { form.label.SetProperty(67, 12); }, around(5, 7) + around(12, 7)},
        {"down", [&] { form.label.SetProperty(68, 9); }, around(12, 7) + around(12, 9)},
        {"across the right edge", [&] { form.label.SetProperty(67, 37); },
         around(12, 9) + around(37, 9)},
        {"wholly out", [&] { form.label.SetProperty(67, 50); }, around(37, 9)},
        {"out to out", [&] { form.label.SetProperty(67, 60); }, QRegion()},
        {"the same place", [&] { form.label.SetProperty(67, 60); }, QRegion()},
        {"another setting", [&] { form.label.SetProperty(1, 5); }, QRegion()},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(log.Take(), step.shown) << step.name;
    }
    view->removeEventFilter(&log);
}

TEST_F(FXLabelTest, MissingPictureShowsTheText) {
    LabelForm& form = forms::Load<LabelForm>();
    form.label.SetPicture(m_dir.filePath("none.bmp").toStdString());
    EXPECT_FALSE(form.label.HasPicture());
    const QImage blank = Shown(form.label);
    form.label.SetFont("MS Sans Serif", 12, true);
    form.label.SetCaption("Glisk!\r\nline two");
    EXPECT_EQ(form.label.Caption(), "Glisk!\r\nline two");
    const QImage text = Shown(form.label);
    EXPECT_NE(text, blank);
    // The second line is drawn below the first: something dark in the lower half.
    bool lowerInk = false;
    for (int y = 15; y < 30 && !lowerInk; ++y)
        for (int x = 0; x < 40; ++x)
            lowerInk |= qGray(text.pixel(x, y)) < 100;
    EXPECT_TRUE(lowerInk);
}

} // namespace
