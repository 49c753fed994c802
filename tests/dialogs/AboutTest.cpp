// The About box and the information box: their layout, and the modal chain from the
// settings dialog and back, with no setting changed on the way.
#include "dialogs/about.h"
#include "common/DialogFixture.h"
#include "common/FormLayout.h"
#include "dialogs/ModalScript.h"
#include "dialogs/config.h"
#include "dialogs/program.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/detail/Access.h"
#include "startup/Settings.h"

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

using AboutTest = DialogTest;

// Shows the two boxes one after the other, each by itself, so Show returns and the open form can
// be measured here.
TEST_F(AboutTest, BoxesAsDesigned) {
    forms::Show<about>();
    about& a = *forms::Instance<about>();
    EXPECT_EQ(a.Caption(), "About...");
    // One pixel of tolerance, given in twips, because a window's size falls on whole pixels. At 15
    // twips a pixel the design width of 3870 is 258 pixels.
    EXPECT_NEAR(a.ScaleWidth(), 3870, forms::Screen::TwipsPerPixelX());
    EXPECT_NEAR(a.ScaleHeight(), 2940, forms::Screen::TwipsPerPixelY());
    ExpectCentred(a);
    EXPECT_EQ(a.FXLabel1.Caption(), "Glisk!");
    EXPECT_EQ(a.FXLabel2.Caption(), "Screen Saver");
    EXPECT_EQ(a.Command2.Caption(), "&Custom Programming");
    EXPECT_EQ(a.Command1.Caption(), "&Ok");
    // focusWidget() gives the child that holds the focus within this window, so the check does not
    // depend on the window being the active one.
    EXPECT_EQ(forms::detail::WidgetOf(a)->focusWidget(), forms::detail::WidgetOf(a.Command1));
    for (forms::Label* line : {&a.Label1, &a.Label2, &a.Label3, &a.Label4})
        EXPECT_FALSE(line->Caption().empty());
    EXPECT_NE(a.Label1.Caption().find(GLISK_VERSION_FOR_TESTS), std::string::npos);
    // The first box goes before the second is shown; the reference a is not used past this point.
    forms::UnloadAllForTesting();

    // Set before the box is shown, since its text names the settings file. The check at the end
    // looks for the host path, not for this drive-letter form.
    Settings.IniPath = "C:\\WINDOWS\\glisksav.ini";
    forms::Show<program>();
    program& p = *forms::Instance<program>();
    EXPECT_EQ(p.Caption(), "Custom Programming");
    EXPECT_NEAR(p.ScaleWidth(), 4920, forms::Screen::TwipsPerPixelX());
    EXPECT_NEAR(p.ScaleHeight(), 5190, forms::Screen::TwipsPerPixelY());
    ExpectCentred(p);
    EXPECT_EQ(p.command1.Caption(), "&Ok");
    // The settings file's real place on this host.
    const std::string file = IniFile().string();
    EXPECT_NE(p.FXLabel1.Caption().find(file), std::string::npos) << p.FXLabel1.Caption();
}

// "&About", "&Custom Programming", "&Ok", "&Ok": each box modal over the one beneath, and
// back to the settings dialog with no setting changed.
TEST_F(AboutTest, ModalChainFromTheSettingsDialog) {
    Settings.IniPath = "C:\\WINDOWS\\glisksav.ini";
    LoadSettings();
    // No file exists in the fresh prefix, so LoadSettings gives count 5 and centre mode 1.
    // Changing both to 7 and 0 makes a reload or a reset on the way through the boxes visible at
    // the end.
    Settings.GliskCount = 7;
    Settings.CenterMode = 0;
    forms::Show<config>();
    config& c = *forms::Instance<config>();
    std::vector<std::string> beneath;
    // Appends one snapshot for each call: the captions of the forms that exist, in the fixed order
    // settings, about, information. A form that is not loaded adds nothing to the text.
    auto note = [&beneath] {
        // Which forms take input now: only the modal one does.
        std::string state;
        for (forms::Form* form : std::initializer_list<forms::Form*>{
                 forms::Instance<config>(), forms::Instance<about>(), forms::Instance<program>()})
            if (form != nullptr)
                state += form->Caption() +
                         (QApplication::activeModalWidget() == forms::detail::WidgetOf(*form)
                              ? " (modal) "
                              : " ");
        beneath.push_back(state);
    };
    // The script has to stand before the key press that opens the first box, because that press
    // does not return until the box has closed again.
    ModalScript script({
        {"About...",
         [&](QWidget&) {
             note();
             // The information box opens and closes within this key press, so the second entry's
             // handler runs in the middle of this one and its snapshot falls between the two taken
             // here.
             QTest::keyClick(forms::detail::WidgetOf(forms::Instance<about>()->Command1), Qt::Key_C,
                             Qt::AltModifier);
             note(); // back from the information box
             QTest::keyClick(forms::detail::WidgetOf(forms::Instance<about>()->Command1), Qt::Key_O,
                             Qt::AltModifier);
         }},
        {"Custom Programming",
         [&](QWidget&) {
             note();
             QTest::keyClick(forms::detail::WidgetOf(forms::Instance<program>()->command1),
                             Qt::Key_O, Qt::AltModifier);
         }},
    });
    QTest::keyClick(forms::detail::WidgetOf(c.Command1), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.seen, (std::vector<std::string>{"About...", "Custom Programming"}));
    // The first and third snapshots are equal: closing the information box makes the about box
    // modal again. The blank at the end comes from note.
    EXPECT_EQ(beneath, (std::vector<std::string>{
                           "Glisk! Screen Saver About... (modal) ",
                           "Glisk! Screen Saver About... Custom Programming (modal) ",
                           "Glisk! Screen Saver About... (modal) ",
                       }));
    // Deletions put off with deleteLater wait for the event loop; sending them by hand completes
    // them before the instances are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(forms::Instance<about>(), nullptr);
    EXPECT_EQ(forms::Instance<program>(), nullptr);
    EXPECT_EQ(forms::Instance<config>(), &c);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Settings.GliskCount, 7);
    EXPECT_EQ(Settings.CenterMode, 0);
    // Loading just reads, so a missing file shows that nothing was saved along the way.
    EXPECT_FALSE(std::filesystem::exists(IniFile()));
}

} // namespace
