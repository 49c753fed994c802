// Frames, option buttons and the horizontal scroll bar: places inside a frame, grouping,
// selection from code and by the user, and which scroll changes count.
#include "common/FormsFixture.h"
#include "common/ScrollBarParts.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Frame.h"
#include "platform/forms/HScrollBar.h"
#include "platform/forms/Label.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/Screen.h"
#include "platform/forms/detail/Access.h"
#include <QIcon>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <string>
#include <vector>

namespace {

class ControlsForm : public forms::Form {
  public:
    ControlsForm() {
        SetCaption("Controls");
        SetBorderStyle(forms::BorderStyle::FixedSingle);
        SetClientSize(4575, 3630);
        SetIcon(":/no-such-picture.bmp");
        Frame1.SetCaption("Group one");
        Frame1.SetFont("MS Sans Serif", 8.25, true);
        Frame1.Move(60, 60, 4425, 1200);
        Scroll.SetMin(1);
        Scroll.SetMax(10);
        Scroll.SetValue(5);
        Scroll.Move(660, 270, 2655, 345);
        Frame1.Hold(Scroll);
        Count.Move(3420, 270, 465, 345);
        Frame1.Hold(Count);
        for (forms::OptionButton* option : {&A, &B}) {
            option->Move(option == &A ? 270 : 1890, 700, 1485, 315);
            Frame1.Hold(*option);
        }
        A.SetCaption("A");
        B.SetCaption("B");
        Frame2.Move(60, 1400, 4425, 700);
        C.SetCaption("C");
        C.Move(270, 270, 1485, 315);
        Frame2.Hold(C);
        A.Click = [this] { log.push_back("A click"); };
        B.Click = [this] { log.push_back("B click"); };
        C.Click = [this] { log.push_back("C click"); };
        Scroll.Change = [this] { log.push_back("change " + std::to_string(Scroll.Value())); };
    }
    forms::Frame Frame1{*this};
    forms::HScrollBar Scroll{*this};
    forms::Label Count{*this};
    forms::OptionButton A{*this};
    forms::OptionButton B{*this};
    forms::Frame Frame2{*this};
    forms::OptionButton C{*this};
    std::vector<std::string> log;
};

class ControlsTest : public FormsTest {
  protected:
    ControlsForm& Open() {
        forms::Show<ControlsForm>();
        ControlsForm* form = forms::Instance<ControlsForm>();
        EXPECT_NE(form, nullptr);
        form->log.clear();
        return *form;
    }
};

TEST_F(ControlsTest, ControlsInAFrameArePlacedInItsTwips) {
    ControlsForm& form = Open();
    EXPECT_EQ(form.Frame1.Caption(), "Group one");
    EXPECT_NEAR(form.Scroll.Left(), 660, forms::Screen::TwipsPerPixelX());
    EXPECT_NEAR(form.Scroll.Top(), 270, forms::Screen::TwipsPerPixelY());
    EXPECT_EQ(forms::detail::WidgetOf(form.Scroll)->parentWidget(),
              forms::detail::WidgetOf(form.Frame1));
    const QPoint onForm =
        forms::detail::WidgetOf(form.Scroll)->mapTo(forms::detail::WidgetOf(form), QPoint(0, 0));
    EXPECT_NEAR(onForm.x() * forms::Screen::TwipsPerPixelX(), 60 + 660,
                forms::Screen::TwipsPerPixelX());
    EXPECT_NEAR(onForm.y() * forms::Screen::TwipsPerPixelY(), 60 + 270,
                forms::Screen::TwipsPerPixelY());
    EXPECT_TRUE(forms::detail::WidgetOf(form.Scroll)->isVisible());
    // The caption's bold font is the frame's alone.
    EXPECT_TRUE(forms::detail::WidgetOf(form.Frame1)->font().bold());
    EXPECT_FALSE(forms::detail::WidgetOf(form.A)->font().bold());
    EXPECT_FALSE(forms::detail::WidgetOf(form.Count)->font().bold());
}

TEST_F(ControlsTest, OptionButtonsAreGroupedByTheirFrame) {
    ControlsForm& form = Open();
    EXPECT_FALSE(form.A.Value());
    EXPECT_FALSE(form.B.Value());
    EXPECT_FALSE(form.C.Value());
    // From code: no click, one selected per frame.
    form.A.SetValue(true);
    form.C.SetValue(true);
    EXPECT_TRUE(form.A.Value());
    EXPECT_TRUE(form.C.Value());
    form.B.SetValue(true);
    EXPECT_FALSE(form.A.Value());
    EXPECT_TRUE(form.B.Value());
    EXPECT_TRUE(form.C.Value()) << "the other frame's group is its own";
    EXPECT_TRUE(form.log.empty());
    // Clearing from code leaves the group with none.
    form.B.SetValue(false);
    EXPECT_FALSE(form.A.Value());
    EXPECT_FALSE(form.B.Value());
    // The user: a click selects and reports, also on the one already selected.
    QTest::mouseClick(forms::detail::WidgetOf(form.A), Qt::LeftButton, {},
                      QPoint(6, forms::detail::WidgetOf(form.A)->height() / 2));
    QTest::mouseClick(forms::detail::WidgetOf(form.A), Qt::LeftButton, {},
                      QPoint(6, forms::detail::WidgetOf(form.A)->height() / 2));
    EXPECT_TRUE(form.A.Value());
    EXPECT_EQ(form.log, (std::vector<std::string>{"A click", "A click"}));
    form.log.clear();
    // Space on the focused one selects it.
    form.B.SetFocus();
    QTest::keyClick(forms::detail::WidgetOf(form.B), Qt::Key_Space);
    EXPECT_TRUE(form.B.Value());
    EXPECT_FALSE(form.A.Value());
    EXPECT_EQ(form.log, (std::vector<std::string>{"B click"}));
}

TEST_F(ControlsTest, OptionButtonCaptionIsNeverCut) {
    ControlsForm& form = Open();
    form.A.SetCaption("Stetch to fill  the entire screen");
    form.A.Move(270, 700, 300, 315);
    EXPECT_GE(forms::detail::WidgetOf(form.A)->width(),
              forms::detail::WidgetOf(form.A)->sizeHint().width());
}

TEST_F(ControlsTest, ScrollBarValueIsHeldInItsRange) {
    ControlsForm& form = Open();
    struct Row {
        const char* name;
        int16_t set, expect;
    };
    const Row rows[] = {{"inside", 7, 7},         {"top", 10, 10}, {"above", 11, 10},
                        {"far above", 32767, 10}, {"below", 0, 1}, {"negative", -5, 1}};
    for (const Row& row : rows) {
        form.Scroll.SetValue(row.set);
        EXPECT_EQ(form.Scroll.Value(), row.expect) << row.name;
    }
    EXPECT_EQ(form.Scroll.Min(), 1);
    EXPECT_EQ(form.Scroll.Max(), 10);
}

// Arrows, clicks beside the thumb, keys and code change the value at once; a drag of the
// thumb changes it only when the thumb is let go.
TEST_F(ControlsTest, ScrollBarChangeOnlyForCommittedChanges) {
    ControlsForm& form = Open();
    form.Scroll.SetSmallChange(1);
    form.Scroll.SetLargeChange(1);
    QWidget* bar = forms::detail::WidgetOf(form.Scroll);

    QTest::mouseClick(bar, Qt::LeftButton, {},
                      ScrollBarPartCentre(form.Scroll, QStyle::SC_ScrollBarAddLine));
    EXPECT_EQ(form.Scroll.Value(), 6);
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      ScrollBarPartCentre(form.Scroll, QStyle::SC_ScrollBarSubLine));
    EXPECT_EQ(form.Scroll.Value(), 5);
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      ScrollBarPartCentre(form.Scroll, QStyle::SC_ScrollBarAddPage));
    EXPECT_EQ(form.Scroll.Value(), 6);
    form.Scroll.SetFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(bar, Qt::Key_PageUp);
    QTest::keyClick(bar, Qt::Key_End);
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(form.Scroll.Value(), 9);
    EXPECT_EQ(form.log, (std::vector<std::string>{"change 6", "change 5", "change 6", "change 7",
                                                  "change 6", "change 10", "change 9"}));
    form.Scroll.SetValue(7);
    form.log.clear();

    // Drag the thumb to the right end: nothing while it moves.
    const QPoint thumb = ScrollBarPartCentre(form.Scroll, QStyle::SC_ScrollBarSlider);
    const QPoint end(bar->width() - 2, thumb.y());
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
    for (int x = thumb.x(); x <= end.x(); x += 4) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, thumb.y()),
                         bar->mapToGlobal(QPointF(x, thumb.y())), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
    }
    EXPECT_GT(static_cast<QScrollBar*>(bar)->sliderPosition(), 7) << "the thumb follows the drag";
    EXPECT_EQ(form.Scroll.Value(), 7);
    EXPECT_TRUE(form.log.empty());
    QTest::mouseRelease(bar, Qt::LeftButton, {}, end);
    EXPECT_EQ(form.Scroll.Value(), 10);
    EXPECT_EQ(form.log, (std::vector<std::string>{"change 10"}));
    form.log.clear();

    // Code: a change counts, the same value does not.
    form.Scroll.SetValue(3);
    form.Scroll.SetValue(3);
    EXPECT_EQ(form.log, (std::vector<std::string>{"change 3"}));
}

TEST_F(ControlsTest, AccessKeysClickButtonsFromAnyControl) {
    class AccessForm : public forms::Form {
      public:
        AccessForm() {
            SetClientSize(3000, 2000);
            About.SetCaption("&About");
            About.Move(60, 60, 1200, 375);
            Frame1.Move(60, 600, 2800, 1000);
            Option.Move(100, 300, 1200, 315);
            Frame1.Hold(Option);
            About.Click = [this] { ++clicks; };
        }
        forms::CommandButton About{*this};
        forms::Frame Frame1{*this};
        forms::OptionButton Option{*this};
        int clicks = 0;
    };
    forms::Show<AccessForm>();
    AccessForm& form = *forms::Instance<AccessForm>();
    form.Option.SetFocus();
    QTest::keyClick(forms::detail::WidgetOf(form.Option), Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(form.clicks, 1);
    QTest::keyClick(forms::detail::WidgetOf(form.Option), Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(form.clicks, 1);
}

TEST_F(ControlsTest, FormsShareTheClassicLook) {
    Open();
    EXPECT_EQ(QApplication::style()->name().toLower(), "windows");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(192, 192, 192));
}

} // namespace
