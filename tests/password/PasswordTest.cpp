// The change-password dialog: its layout, the key normalisation over the built-in US layout,
// the OK sequence with its two refusals, and Cancel.
#include "password/Password.h"
#include "common/DialogFixture.h"
#include "common/FormLayout.h"
#include "common/ReadFile.h"
#include "dialogs/ModalScript.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/detail/Access.h"
#include "startup/Scrambler.h"
#include "startup/Settings.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* MismatchText =
    "The new and confirmed passwords do not match. Please type them again.";
// The limit is inclusive: in the tests below 25 characters are accepted and 26 bring this message.
constexpr const char* TooLongText = "New password too long\nMaximum length  25 chars";

// Each test starts with the dialog already open over known settings. The dialog is reached through
// a borrowed pointer, which must not be used once an accepted OK or Cancel has closed the dialog.
class PasswordTest : public DialogTest {
  protected:
    // The settings are put in place before the dialog is shown. "Old" matters later: the refusal
    // and Cancel tests look for it to prove that the stored password was left alone.
    void SetUp() override {
        ResetSettings();
        Settings.IniPath = "C:\\WINDOWS\\glisksav.ini";
        Settings.GliskCount = 5;
        Settings.CenterMode = 1;
        Settings.SaverPassword = "Old";
        forms::Show<Password>();
        // A null instance fails the assertion here, and Google Test then skips the test body, so
        // the tests can use the pointer without checking it.
        m_dialog = forms::Instance<Password>();
        ASSERT_NE(m_dialog, nullptr);
    }
    // Sets both texts directly instead of sending key events, so a row can also hold bytes that no
    // key types, such as \x80.
    void Type(const std::string& first, const std::string& second) {
        m_dialog->NewPassword.SetText(first);
        m_dialog->NewPassword2.SetText(second);
    }
    void ClickOk() { QTest::mouseClick(forms::detail::WidgetOf(m_dialog->OK), Qt::LeftButton); }
    // Pairs the title a message must have with the action that closes it. The message is modal and
    // holds up the click that opened it, so the step has to be in a script before OK is clicked.
    static ModalScript::Step CloseMessage(const std::string& title) {
        return {title, [](QWidget&) { forms::CloseMessageBoxes(); }};
    }

    Password* m_dialog = nullptr;
};

TEST_F(PasswordTest, OpensAsDesigned) {
    Password& p = *m_dialog;
    EXPECT_EQ(p.Caption(), "Change  Password");
    // Sizes are stored in twips but land on whole pixels, hence the tolerance of one pixel. At 15
    // twips per pixel, 5265 by 1575 is 351 by 105 pixels.
    EXPECT_NEAR(p.ScaleWidth(), 5265, forms::Screen::TwipsPerPixelX());
    EXPECT_NEAR(p.ScaleHeight(), 1575, forms::Screen::TwipsPerPixelY());
    ExpectCentred(p);
    EXPECT_EQ(forms::detail::WidgetOf(p)->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(p.Label1.Caption(), "Change password for Windows Screen Saver");
    EXPECT_EQ(p.Label2.Caption(), "New Password:");
    EXPECT_EQ(p.Label3.Caption(), "Confirm new password:");
    EXPECT_EQ(p.OK.Caption(), "OK");
    EXPECT_EQ(p.Cancel.Caption(), "Cancel");
    EXPECT_EQ(p.NewPassword.Text(), "");
    EXPECT_EQ(p.NewPassword2.Text(), "");
    // The cast is unchecked and relies on a TextBox being backed by a QLineEdit.
    for (forms::TextBox* box : {&p.NewPassword, &p.NewPassword2}) {
        EXPECT_EQ(static_cast<QLineEdit*>(forms::detail::WidgetOf(*box))->echoMode(),
                  QLineEdit::Password);
        EXPECT_TRUE(forms::detail::WidgetOf(*box)->font().bold())
            << "the boxes take the form's bold font";
    }
    for (forms::Control* own :
         std::initializer_list<forms::Control*>{&p.Label1, &p.Label2, &p.OK, &p.Cancel})
        EXPECT_FALSE(forms::detail::WidgetOf(*own)->font().bold());
    EXPECT_EQ(forms::detail::WidgetOf(p)->focusWidget(), forms::detail::WidgetOf(p.NewPassword))
        << "first in the tab order";
    // Label1 is not in this table because its width depends on the font; it is checked separately
    // below.
    ExpectPlaces(
        {
            {"NewPassword", p.NewPassword, 1980, 630, 1605, 330},
            {"NewPassword2", p.NewPassword2, 1980, 1080, 1605, 315},
            {"OK", p.OK, 4050, 180, 1095, 330},
            {"Cancel", p.Cancel, 4050, 585, 1095, 330},
        },
        forms::Screen::TwipsPerPixelX(), forms::Screen::TwipsPerPixelY());
    // The title line keeps its middle and is never narrower than stored; in a font wider than
    // the one it was laid out for it widens so that its text shows on its one line.
    EXPECT_NEAR(p.Label1.Left() + p.Label1.Width() / 2, 135 + 3300 / 2,
                forms::Screen::TwipsPerPixelX());
    // Only a lower bound, less one pixel for rounding, since a wider font may stretch the label on
    // both sides of its middle, 135 + 1650 = 1785 twips.
    EXPECT_GE(p.Label1.Width(), 3300 - forms::Screen::TwipsPerPixelX());
    EXPECT_NEAR(p.Label1.Top(), 135, forms::Screen::TwipsPerPixelY());
    // Both sides are in pixels here, taken from the widget and its font, not in twips.
    EXPECT_GE(forms::detail::WidgetOf(p.Label1)->width(),
              forms::detail::WidgetOf(p.Label1)->fontMetrics().horizontalAdvance(
                  "Change password for Windows Screen Saver"));
    // Tab order: the two boxes, then OK and Cancel.
    QWidget* order[] = {forms::detail::WidgetOf(p.NewPassword),
                        forms::detail::WidgetOf(p.NewPassword2), forms::detail::WidgetOf(p.OK),
                        forms::detail::WidgetOf(p.Cancel)};
    // Stops at the third control: the focus chain is circular, so what follows Cancel says nothing
    // about this order.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(order[i]->nextInFocusChain(), order[i + 1]) << "after control " << i;
}

// Each character becomes the unshifted one of its key, with letters in upper case, so "A" and "a"
// or "!" and "1" count as the same. The result has as many characters as the input.
TEST_F(PasswordTest, NormalizeKeysOnTheUsLayout) {
    struct Row {
        const char* name;
        // These are std::string because an expected result can contain NULs, at which a plain C
        // string would end; the NUL row therefore passes its length, 2, explicitly.
        std::string text, expect;
    };
    const Row rows[] = {
        {"letters upper-cased", "abcXyz", "ABCXYZ"},
        {"digits kept", "0123456789", "0123456789"},
        {"shifted digits", "!@#$%^&*()", "1234567890"},
        {"question mark to slash", "?", "/"},
        {"other shifted keys", "~_+{}|:\"<>", "`-=[]\\;',."},
        {"plain punctuation kept", "`-=[]\\;',./", "`-=[]\\;',./"},
        {"blank kept", "a b", "A B"},
        {"no key types it: NUL", "\x80\xE9", std::string("\0\0", 2)},
        {"empty", "", ""},
    };
    for (const Row& row : rows) {
        const std::string text = row.text;
        EXPECT_EQ(m_dialog->NormalizeKeys(text), row.expect) << row.name;
        EXPECT_EQ(text, row.text) << row.name << ": the text passed in is not changed";
    }
}

// OK: normalised texts written back, then the mismatch check, then the length check; a
// refusal keeps both boxes and stores nothing.
TEST_F(PasswordTest, RefusalsKeepTheNormalisedTexts) {
    struct Row {
        const char* name;
        std::string first, second;
        const char* title;
        const char* text;
        QMessageBox::Icon icon;
    };
    // Different in length and both over the limit, so the pair fails both checks and shows which
    // one comes first.
    const std::string long26(26, 'x'), long27(27, 'x');
    // In the last row "!" and "1" both become "1" and the letters become "A", so the texts match
    // at 26 characters and only the length check can refuse them.
    const Row rows[] = {
        {"mismatch", "abc", "abd", "Microsoft Windows", MismatchText, QMessageBox::Critical},
        {"mismatch wins over too long", long26, long27, "Microsoft Windows", MismatchText,
         QMessageBox::Critical},
        {"26 characters", long26, long26, "Change Password", TooLongText, QMessageBox::Warning},
        {"26 after normalising", "!" + std::string(25, 'a'), "1" + std::string(25, 'A'),
         "Change Password", TooLongText, QMessageBox::Warning},
    };
    // One dialog serves all rows, as a refusal leaves it open; Type overwrites what the previous
    // row left in the boxes.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Type(row.first, row.second);
        ModalScript script({CloseMessage(row.title)});
        ClickOk();
        ASSERT_TRUE(script.Done());
        // Must stop the test on failure, because the next lines index the first element.
        ASSERT_EQ(script.messageTexts.size(), 1u);
        EXPECT_EQ(script.messageTexts[0], row.text);
        EXPECT_EQ(script.messageIcons[0], row.icon);
        ASSERT_EQ(forms::Instance<Password>(), m_dialog) << "the dialog stays open";
        // The expected text comes from NormalizeKeys itself; its mapping is pinned down by the
        // test above, so this checks only that the result was written back.
        EXPECT_EQ(m_dialog->NewPassword.Text(), m_dialog->NormalizeKeys(row.first));
        EXPECT_EQ(m_dialog->NewPassword2.Text(), m_dialog->NormalizeKeys(row.second));
        EXPECT_EQ(Settings.SaverPassword, "Old");
        EXPECT_FALSE(fs::exists(IniFile())) << "nothing saved";
    }
}

// Accepted: the password stored, every setting in memory saved, all read back from the file,
// the dialog closed.
TEST_F(PasswordTest, AcceptedPasswordIsStoredSavedAndReadBack) {
    struct Row {
        const char* name;
        std::string first, second, stored;
    };
    // In the second row "Secret!" and "sECRET1" both normalise to "SECRET1", so they match
    // although typed differently.
    const Row rows[] = {
        {"25 characters", std::string(25, 'q'), std::string(25, 'Q'), std::string(25, 'Q')},
        {"case and Shift on the same key", "Secret!", "sECRET1", "SECRET1"},
        {"empty: no password", "", "", ""},
        {"a character no key types stays a NUL", "a\x80", "A\x80", std::string("A\0", 2)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The first row uses the dialog from SetUp. Each accepted OK closes the dialog, so later
        // rows have to open a new one.
        if (forms::Instance<Password>() == nullptr) {
            forms::Show<Password>();
            m_dialog = forms::Instance<Password>();
        }
        ASSERT_NE(m_dialog, nullptr);
        // Changes of the settings dialog in memory, and one that the reload undoes.
        Settings.GliskCount = 8;
        Settings.CenterMode = 0;
        // Unlike the two settings above, this change is not expected to survive: the reload after
        // saving gives 0, which shows that the settings really were read again.
        Settings.TraceOn = -1;
        Type(row.first, row.second);
        // An empty script: no message is expected, and anything that did open would be listed in
        // its seen member.
        ModalScript script({});
        ClickOk();
        // Deferred deletions otherwise wait for the event loop, so they are delivered here before
        // the instance is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(forms::Instance<Password>(), nullptr) << "the dialog has closed";
        EXPECT_TRUE(script.seen.empty()) << "no message";
        EXPECT_EQ(Settings.SaverPassword, row.stored);
        EXPECT_EQ(Settings.GliskCount, 8);
        EXPECT_EQ(Settings.CenterMode, 0);
        EXPECT_EQ(Settings.TraceOn, 0) << "read back from the file";
        const std::string file = ReadFile(IniFile());
        EXPECT_NE(file.find("center= 0\r\n"), std::string::npos) << file;
        EXPECT_NE(file.find("gliskes= 8\r\n"), std::string::npos) << file;
        EXPECT_NE(file.find("Password=" + StoredPassword + "\r\n"), std::string::npos) << file;
        // The file holds two characters for each one of the password, so 25 give 50, and a NUL
        // takes two like any other.
        EXPECT_EQ(StoredPassword.size(), 2 * row.stored.size());
        // Leaves no dialog behind, so that the next row starts by showing a fresh one.
        forms::UnloadAllForTesting();
        m_dialog = nullptr;
    }
}

TEST_F(PasswordTest, CancelStoresNothing) {
    // The two texts match and are short enough for OK to accept, so only Cancel can account for
    // nothing being stored.
    Type("new", "new");
    QTest::mouseClick(forms::detail::WidgetOf(m_dialog->Cancel), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(forms::Instance<Password>(), nullptr);
    EXPECT_EQ(Settings.SaverPassword, "Old");
    EXPECT_FALSE(fs::exists(IniFile()));
}

// A settings file that cannot be written: the dialog closes as usual, the file on disk is
// not touched, and the reload brings back what the file holds.
TEST_F(PasswordTest, UnwritableSettingsFileLosesNothing) {
    // A directory in the file's place.
    fs::create_directories(IniFile());
    Type("new", "new");
    ClickOk();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(forms::Instance<Password>(), nullptr);
    EXPECT_TRUE(fs::is_directory(IniFile()));
    // Still empty, so the failed save left nothing inside the directory either.
    EXPECT_TRUE(fs::is_empty(IniFile()));
    // Neither "Old" nor the newly typed password remains in memory after the reload.
    EXPECT_EQ(Settings.SaverPassword, "") << "nothing to read back: the defaults";
    EXPECT_EQ(Settings.GliskCount, 5);
}

} // namespace
