// The settings dialog: its layout, the load sequence for each kind of stored value, the
// controls writing Settings at once, "&Ok" saving, and the change-password dialog over it.
#include "dialogs/config.h"
#include "common/DialogFixture.h"
#include "common/FormLayout.h"
#include "common/ReadFile.h"
#include "common/ScrollBarParts.h"
#include "dialogs/ModalScript.h"
#include "password/Password.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/detail/Access.h"
#include "startup/Settings.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

// Drives the dialog from a real settings file: WriteAndLoad fills Settings from the given lines,
// then Open shows the dialog on those values. The order matters, because the dialog takes its
// first state from Settings.
class ConfigTest : public DialogTest {
  protected:
    // A settings file with these lines, loaded as Main loads it.
    void WriteAndLoad(const std::string& lines) {
        // The prefix starts without any folders, so the file's folder has to be made before the
        // stream can create the file.
        fs::create_directories(IniFile().parent_path());
        // Binary mode keeps the line ends as written. The stream is a temporary, so the file is
        // flushed and closed at the end of this statement, before LoadSettings reads it.
        std::ofstream(IniFile(), std::ios::binary) << "[" << SettingsSection << "]\r\n" << lines;
        // Clears IniPath too, so the path is set after this and before LoadSettings, which needs
        // it.
        ResetSettings();
        Settings.IniPath = "C:\\WINDOWS\\glisksav.ini";
        LoadSettings();
    }
    config& Open() {
        forms::Show<config>();
        config* dialog = forms::Instance<config>();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    static void Click(forms::Control& control) {
        // Six pixels in from the left, where an option button has its mark. The default click
        // point is the middle of the widget, which can miss a radio button whose caption is short.
        QTest::mouseClick(forms::detail::WidgetOf(control), Qt::LeftButton, {},
                          QPoint(6, forms::detail::WidgetOf(control)->height() / 2));
    }
};

TEST_F(ConfigTest, OpensAsDesigned) {
    // Just the section header, so the defaults apply: count 5 and centre mode 1.
    WriteAndLoad("");
    config& c = Open();
    EXPECT_EQ(c.Caption(), "Glisk! Screen Saver");
    EXPECT_FALSE(forms::detail::WidgetOf(c)->windowIcon().isNull()) << "the program's icon";
    // value(0) yields an invalid size when the icon has none, so the check fails without reading
    // past the list.
    EXPECT_EQ(forms::detail::WidgetOf(c)->windowIcon().availableSizes().value(0), QSize(32, 32));
    // 16 colours: every pixel one of the first 16 entries of the colour table.
    const QImage icon(":/assets/icon.bmp");
    // Stops the test on another format, because pixelIndex has a meaning for indexed images alone.
    // An image that did not load fails here too.
    ASSERT_EQ(icon.format(), QImage::Format_Indexed8);
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            ASSERT_LT(icon.pixelIndex(x, y), 16) << "pixel " << x << "," << y;
    EXPECT_NEAR(c.ScaleWidth(), 4575, forms::Screen::TwipsPerPixelX());
    EXPECT_NEAR(c.ScaleHeight(), 3630, forms::Screen::TwipsPerPixelY());
    ExpectCentred(c);
    EXPECT_EQ(forms::detail::WidgetOf(c)->focusWidget(), forms::detail::WidgetOf(c.Command1))
        << "the focus on \"&Ok\"";
    EXPECT_EQ(c.Frame1.Caption(), "How many glisk?");
    EXPECT_EQ(c.Frame2.Caption(), "Screen Mode");
    EXPECT_EQ(c.Option4.Caption(), "Center in screen");
    EXPECT_EQ(c.Option3.Caption(), "Stetch to fill  the entire screen");
    EXPECT_EQ(c.Command4.Caption(), "&About");
    EXPECT_EQ(c.Command3.Caption(), "&Password");
    EXPECT_EQ(c.Command1.Caption(), "&Ok");
    EXPECT_EQ(c.HScroll1.Min(), 1);
    EXPECT_EQ(c.HScroll1.Max(), 10);
    // 15.75 is exact in binary, so plain equality will do.
    EXPECT_EQ(forms::detail::WidgetOf(c.Label2)->font().pointSizeF(), 15.75);
    EXPECT_TRUE(forms::detail::WidgetOf(c.Label2)->font().bold());
    // Tab order: Ok, Password, About, the two options, the scroll bar.
    QWidget* order[] = {forms::detail::WidgetOf(c.Command1), forms::detail::WidgetOf(c.Command3),
                        forms::detail::WidgetOf(c.Command4), forms::detail::WidgetOf(c.Option3),
                        forms::detail::WidgetOf(c.Option4),  forms::detail::WidgetOf(c.HScroll1)};
    // Five steps link the six controls; the step from the scroll bar back to the start is not
    // checked.
    for (int i = 0; i < 5; ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        // The focus chain is a ring that can also hold widgets Tab does not stop at; these are
        // passed over. Coming back to the starting control ends the search when no other one takes
        // Tab.
        while (next != order[i] && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << "after control " << i;
    }
}

// The load sequence for the values a file can hold; opening never writes the file, and
// "&Ok" writes what is in memory.
TEST_F(ConfigTest, LoadSequenceForEachStoredValue) {
    struct Row {
        const char* name;
        const char* lines;
        bool stretch, centre;
        // Expected scroll bar value, and also the expected Settings.GliskCount once the dialog is
        // open.
        int16_t thumb;
        const char* label;
        int16_t centreMode;
        // The saved texts keep a place for the sign: a blank for zero and above, as in " 7", and a
        // minus in "-1".
        const char* savedCenter;
        const char* savedCount;
    };
    // The count is brought into 1 to 10, while the centre mode is kept as read, so 2 and -1 are
    // saved unchanged. For 40000, ReadNumber first holds the value at 32767 and the dialog then
    // brings it to 10; "many" has no leading number, reads as 0 and becomes 1.
    const Row rows[] = {
        {"stretched, 7", "center=0\r\ngliskes=7\r\n", true, false, 7, "7", 0, " 0", " 7"},
        {"centred, 10", "center= 1\r\ngliskes= 10\r\n", false, true, 10, "10", 1, " 1", " 10"},
        {"centre 2 selects neither", "center=2\r\ngliskes=5\r\n", false, false, 5, "5", 2, " 2",
         " 5"},
        {"centre -1 selects neither", "center=-1\r\n", false, false, 5, "5", -1, "-1", " 5"},
        {"no file values: defaults", "", false, true, 5, "5", 1, " 1", " 5"},
        {"count 0: the lower bound", "gliskes=0\r\n", false, true, 1, "1", 1, " 1", " 1"},
        {"count 11: the upper bound", "gliskes=11\r\n", false, true, 10, "10", 1, " 1", " 10"},
        {"count -5", "gliskes=-5\r\n", false, true, 1, "1", 1, " 1", " 1"},
        {"count 40000", "gliskes=40000\r\n", false, true, 10, "10", 1, " 1", " 10"},
        {"count as text", "gliskes=many\r\n", false, true, 1, "1", 1, " 1", " 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteAndLoad(row.lines);
        const std::string before = ReadFile(IniFile());
        config& c = Open();
        EXPECT_EQ(c.Option3.Value(), row.stretch);
        EXPECT_EQ(c.Option4.Value(), row.centre);
        EXPECT_EQ(c.HScroll1.Value(), row.thumb);
        EXPECT_EQ(c.Label2.Caption(), row.label);
        // Opening corrects the count in memory: with gliskes=11 Settings already holds 10 here,
        // while the file still says 11 until "&Ok".
        EXPECT_EQ(Settings.GliskCount, row.thumb);
        EXPECT_EQ(Settings.CenterMode, row.centreMode);
        EXPECT_EQ(ReadFile(IniFile()), before) << "opening changes no file";
        QTest::mouseClick(forms::detail::WidgetOf(c.Command1), Qt::LeftButton);
        // Lets the closed dialog be deleted before the forms are counted; c must not be used after
        // this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(forms::LoadedFormCount(), 0) << "\"&Ok\" closes the dialog";
        const std::string after = ReadFile(IniFile());
        EXPECT_NE(after.find(std::string("center=") + row.savedCenter + "\r\n"), std::string::npos)
            << after;
        // The line end belongs to the search text, so a saved " 10" cannot pass for " 1".
        EXPECT_NE(after.find(std::string("gliskes=") + row.savedCount + "\r\n"), std::string::npos)
            << after;
        // A failed EXPECT does not end the row, so a dialog left open is cleared away here before
        // the next one.
        forms::UnloadAllForTesting();
    }
}

TEST_F(ConfigTest, ControlsWriteSettingsAtOnceAndOnlyOkSaves) {
    // Centre mode 2 selects neither option, so each option click below has a change to make, and
    // count 7 leaves room for a step up.
    WriteAndLoad("center=2\r\ngliskes=7\r\n");
    const std::string before = ReadFile(IniFile());
    config& c = Open();
    QWidget* bar = forms::detail::WidgetOf(c.HScroll1);
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      ScrollBarPartCentre(c.HScroll1, QStyle::SC_ScrollBarAddLine));
    EXPECT_EQ(Settings.GliskCount, 8);
    EXPECT_EQ(c.Label2.Caption(), "8");
    // A drag of the thumb changes neither count nor label until it is let go.
    const QPoint thumb = ScrollBarPartCentre(c.HScroll1, QStyle::SC_ScrollBarSlider);
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
    for (int x = thumb.x(); x > 2; x -= 5) {
        // The event names the left button as held; a scroll bar takes a move without it as no
        // drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(x, thumb.y()),
                         bar->mapToGlobal(QPointF(x, thumb.y())), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        ASSERT_EQ(Settings.GliskCount, 8);
        ASSERT_EQ(c.Label2.Caption(), "8");
    }
    // The last move ended three to seven pixels from the left edge. With the thumb held by its
    // centre, that puts it against its left stop, so letting go gives the minimum, 1.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(2, thumb.y()));
    EXPECT_EQ(Settings.GliskCount, 1);
    EXPECT_EQ(c.Label2.Caption(), "1");

    Click(c.Option3);
    EXPECT_EQ(Settings.CenterMode, 0);
    Click(c.Option4);
    EXPECT_EQ(Settings.CenterMode, 1);
    EXPECT_EQ(ReadFile(IniFile()), before) << "nothing saved before \"&Ok\"";
    QTest::keyClick(forms::detail::WidgetOf(c.Command1), Qt::Key_O, Qt::AltModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(forms::Instance<config>(), nullptr);
    const std::string after = ReadFile(IniFile());
    // One search text for both lines: they stand next to each other in their old order, so the new
    // values replaced the old ones in place.
    EXPECT_NE(after.find("center= 1\r\ngliskes= 1\r\n"), std::string::npos) << after;
}

// "&Password": the change-password dialog modally over the settings dialog; its OK saves
// the count chosen here at once; Cancel saves nothing.
TEST_F(ConfigTest, PasswordDialogOverTheSettings) {
    WriteAndLoad("gliskes=5\r\n");
    const std::string before = ReadFile(IniFile());
    config& c = Open();
    // Raises the count in memory to 6 while the file keeps 5, so the file shows later which button
    // saved.
    QTest::mouseClick(forms::detail::WidgetOf(c.HScroll1), Qt::LeftButton, {},
                      ScrollBarPartCentre(c.HScroll1, QStyle::SC_ScrollBarAddLine));
    ASSERT_EQ(Settings.GliskCount, 6);

    // Both entries match, so it is the Cancel button and not a mismatch that keeps the password
    // from being saved.
    ModalScript cancel({{"Change  Password", [](QWidget&) {
                             Password* p = forms::Instance<Password>();
                             EXPECT_FALSE(
                                 forms::detail::WidgetOf(*forms::Instance<config>())->isEnabled() &&
                                 QApplication::activeModalWidget() == nullptr);
                             p->NewPassword.SetText("abc");
                             p->NewPassword2.SetText("abc");
                             QTest::mouseClick(forms::detail::WidgetOf(p->Cancel), Qt::LeftButton);
                         }}});
    QTest::keyClick(forms::detail::WidgetOf(c.Command1), Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(cancel.Done());
    EXPECT_EQ(ReadFile(IniFile()), before) << "Cancel saves nothing";
    EXPECT_EQ(forms::Instance<config>(), &c);

    // The entries differ in letter case alone and are still accepted; the password then reads
    // "ABC". This time the dialog is opened with the mouse instead of Alt+P.
    ModalScript accept({{"Change  Password", [](QWidget&) {
                             Password* p = forms::Instance<Password>();
                             p->NewPassword.SetText("abc");
                             p->NewPassword2.SetText("ABC");
                             QTest::mouseClick(forms::detail::WidgetOf(p->OK), Qt::LeftButton);
                         }}});
    QTest::mouseClick(forms::detail::WidgetOf(c.Command3), Qt::LeftButton);
    EXPECT_TRUE(accept.Done());
    EXPECT_EQ(Settings.SaverPassword, "ABC");
    const std::string after = ReadFile(IniFile());
    // SaveSettings writes the count along with the password, so the 6 reaches the file although
    // "&Ok" was never pressed in the settings dialog.
    EXPECT_NE(after.find("gliskes= 6\r\n"), std::string::npos) << after;
    ASSERT_EQ(forms::Instance<config>(), &c) << "the settings dialog is still open";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
