// Input events: which keys reach KeyPress, what a changed code does in a text box, clicks
// on buttons (mouse, Space, Enter, access key) and mouse moves.
#include "common/FormsFixture.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Events.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/detail/Access.h"
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>
#include <vector>

namespace {

class InputForm : public forms::Form {
  public:
    InputForm() {
        SetCaption("Input");
        SetBorderStyle(forms::BorderStyle::FixedSingle);
        SetClientSize(4000, 2500);
        Text1.Move(150, 150, 2000, 300);
        Text1.SetTabIndex(0);
        Text1.KeyPress = [this](int16_t& KeyAscii) {
            codes.push_back(KeyAscii);
            depths.push_back(forms::HandlerScope::Depth());
            if (KeyAscii == 'x')
                KeyAscii = 0;
            else if (KeyAscii == 'q')
                KeyAscii = 'Z';
            else if (KeyAscii == 13)
                KeyAscii = 0;
        };
        Command1.SetCaption("&Go");
        Command1.Move(2400, 150, 900, 330);
        Command1.SetTabIndex(1);
        Command1.Click = [this] { ++clicks; };
        Plain.SetCaption("Plain");
        Plain.Move(2400, 600, 900, 330);
        Plain.SetTabIndex(2);
        Label1.SetCaption("&Label");
        Label1.Move(150, 600, 1500, 300);
        Box.SetScaleModePixel(true);
        Box.Move(150, 1200, 1500, 900);
        Box.MouseMove = [this](int16_t button, int16_t shift, float x, float y) {
            moves.push_back({button, shift, x, y});
        };
        Box.Click = [this] { ++boxClicks; };
    }
    void Form_KeyPress(int16_t& KeyAscii) override { formCodes.push_back(KeyAscii); }
    void Form_Click() override { ++formClicks; }
    void Form_MouseMove(int16_t button, int16_t shift, float x, float y) override {
        formMoves.push_back({button, shift, x, y});
    }

    struct Move {
        int16_t button, shift;
        float x, y;
    };
    std::vector<int> codes, depths, formCodes;
    std::vector<Move> moves, formMoves;
    int clicks = 0, boxClicks = 0, formClicks = 0;

    forms::TextBox Text1{*this};
    forms::CommandButton Command1{*this};
    forms::CommandButton Plain{*this};
    forms::Label Label1{*this};
    forms::PictureBox Box{*this};
};

class InputTest : public FormsTest {
  protected:
    void SetUp() override {
        forms::Show<InputForm>();
        form = forms::Instance<InputForm>();
        ASSERT_NE(nullptr, form);
    }
    InputForm* form = nullptr;
};

struct KeyRow {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int expected;  // -1: no KeyPress
    char text = 0; // a printable key, sent with its own text
};

const KeyRow KeyRows[] = {
    {"letter a", Qt::Key_A, Qt::NoModifier, 'a'},
    {"shifted A", Qt::Key_A, Qt::ShiftModifier, 'A', 'A'},
    {"accented capital", Qt::Key_Eacute, Qt::NoModifier, 0xC9},
    {"digit 7", Qt::Key_7, Qt::NoModifier, '7'},
    {"space", Qt::Key_Space, Qt::NoModifier, ' '},
    {"Return", Qt::Key_Return, Qt::NoModifier, 13},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 13},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, 27},
    {"BackSpace", Qt::Key_Backspace, Qt::NoModifier, 8},
    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, 1},
    {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, 26},
    {"left arrow", Qt::Key_Left, Qt::NoModifier, -1},
    {"F1", Qt::Key_F1, Qt::NoModifier, -1},
    {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, -1},
    {"Control alone", Qt::Key_Control, Qt::ControlModifier, -1},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, -1},
    {"Alt+a", Qt::Key_A, Qt::AltModifier, -1},
};

TEST_F(InputTest, KeyPressOnlyForKeysThatGiveACharacter) {
    for (const KeyRow& row : KeyRows) {
        form->codes.clear();
        if (row.text)
            QTest::keyClick(forms::detail::WidgetOf(form->Text1), row.text, row.modifiers);
        else
            QTest::keyClick(forms::detail::WidgetOf(form->Text1), row.key, row.modifiers);
        if (row.expected < 0) {
            EXPECT_TRUE(form->codes.empty()) << row.name << " gave " << form->codes.front();
        } else {
            ASSERT_EQ(1u, form->codes.size()) << row.name;
            EXPECT_EQ(row.expected, form->codes.front()) << row.name;
        }
    }
    for (int depth : form->depths)
        EXPECT_EQ(1, depth);
    EXPECT_TRUE(form->formCodes.empty()) << "the text box has its own handler";
}

// Ctrl with a key as each platform may report it: the control character as the text, the
// key's own character, or no text at all.
TEST_F(InputTest, CtrlGivesControlCharactersOfLettersAndBrackets) {
    const QString none;
    const struct {
        const char* name;
        Qt::Key key;
        QString text;
        int expected; // -1: no KeyPress
    } rows[] = {
        {"Ctrl+[ as ESC", Qt::Key_BracketLeft, QStringLiteral("\x1b"), 27},
        {"Ctrl+[ as [", Qt::Key_BracketLeft, QStringLiteral("["), 27},
        {"Ctrl+[ without text", Qt::Key_BracketLeft, none, 27},
        {"Ctrl+\\ as FS", Qt::Key_Backslash, QStringLiteral("\x1c"), 28},
        {"Ctrl+\\ as \\", Qt::Key_Backslash, QStringLiteral("\\"), 28},
        {"Ctrl+\\ without text", Qt::Key_Backslash, none, 28},
        {"Ctrl+] as GS", Qt::Key_BracketRight, QStringLiteral("\x1d"), 29},
        {"Ctrl+] as ]", Qt::Key_BracketRight, QStringLiteral("]"), 29},
        {"Ctrl+] without text", Qt::Key_BracketRight, none, 29},
        {"Ctrl+A as SOH", Qt::Key_A, QStringLiteral("\x01"), 1},
        {"Ctrl+Z without text", Qt::Key_Z, none, 26},
        {"Ctrl+1", Qt::Key_1, QStringLiteral("1"), -1},
        {"Ctrl+0 without text", Qt::Key_0, none, -1},
        {"Ctrl+^ as RS", Qt::Key_AsciiCircum, QStringLiteral("\x1e"), -1},
        {"Ctrl+;", Qt::Key_Semicolon, QStringLiteral(";"), -1},
        {"Ctrl+F1", Qt::Key_F1, none, -1},
        {"Ctrl+space", Qt::Key_Space, QStringLiteral(" "), -1},
    };
    for (const auto& row : rows) {
        form->codes.clear();
        QTest::sendKeyEvent(QTest::Click, forms::detail::WidgetOf(form->Text1), row.key, row.text,
                            Qt::ControlModifier);
        if (row.expected < 0) {
            EXPECT_TRUE(form->codes.empty()) << row.name << " gave " << form->codes.front();
        } else {
            ASSERT_EQ(1u, form->codes.size()) << row.name;
            EXPECT_EQ(row.expected, form->codes.front()) << row.name;
        }
    }
}

TEST_F(InputTest, HandlerDecidesWhatTheTextBoxTakes) {
    auto* edit = static_cast<QLineEdit*>(forms::detail::WidgetOf(form->Text1));
    QTest::keyClicks(edit, "axbq");
    EXPECT_EQ("abZ", form->Text1.Text()) << "0 discards, a changed code inserts the new one";
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ("abZ", form->Text1.Text());
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ("ab", form->Text1.Text()) << "BackSpace keeps its editing meaning";
    EXPECT_EQ(std::vector<int>({'a', 'x', 'b', 'q', 13, 8}), form->codes);
}

TEST_F(InputTest, PasswordCharacterHidesTheText) {
    form->Text1.SetPasswordChar('*');
    auto* edit = static_cast<QLineEdit*>(forms::detail::WidgetOf(form->Text1));
    EXPECT_EQ(QLineEdit::Password, edit->echoMode());
    QTest::keyClicks(edit, "secret");
    EXPECT_EQ("secret", form->Text1.Text());
    form->Text1.SetPasswordChar(0);
    EXPECT_EQ(QLineEdit::Normal, edit->echoMode());
}

TEST_F(InputTest, TextIsCodePageText) {
    form->Text1.SetText("caf\xE9");
    EXPECT_EQ(QString::fromUtf8("caf\u00e9"),
              static_cast<QLineEdit*>(forms::detail::WidgetOf(form->Text1))->text());
    EXPECT_EQ("caf\xE9", form->Text1.Text());
}

TEST_F(InputTest, FormGetsKeysWhenNoControlWithAHandlerHasTheFocus) {
    // A button without a KeyPress handler has the focus: the key passes on to the form.
    form->Plain.SetFocus();
    QTest::keyClick(forms::detail::WidgetOf(form->Plain), Qt::Key_M);
    forms::detail::WidgetOf(*form)->focusWidget()->clearFocus();
    QTest::keyClick(forms::detail::WidgetOf(*form), Qt::Key_K);
    QTest::keyClick(forms::detail::WidgetOf(*form), Qt::Key_Up);
    EXPECT_EQ(std::vector<int>({'m', 'k'}), form->formCodes);
    EXPECT_TRUE(form->codes.empty());
}

TEST_F(InputTest, FirstControlInTabOrderHasTheFocus) {
    EXPECT_EQ(forms::detail::WidgetOf(form->Text1), forms::detail::WidgetOf(*form)->focusWidget());
}

TEST_F(InputTest, ButtonClicks) {
    QWidget* button = forms::detail::WidgetOf(form->Command1);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(1, form->clicks) << "mouse";
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(2, form->clicks) << "Space";
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(3, form->clicks) << "Enter on the focused button";
    form->Text1.SetFocus();
    QTest::keyClick(forms::detail::WidgetOf(*form), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(4, form->clicks) << "access key Alt+G";
    QTest::keyClick(forms::detail::WidgetOf(*form), Qt::Key_G, Qt::AltModifier | Qt::ShiftModifier);
    QTest::keyClick(forms::detail::WidgetOf(form->Text1), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(4, form->clicks) << "no other key clicks it";
    EXPECT_EQ(0, form->formClicks);
    EXPECT_EQ("&Go", form->Command1.Caption());
}

TEST_F(InputTest, DefaultAndCancelButtons) {
    form->Plain.SetDefault(true);
    int plainClicks = 0;
    form->Plain.Click = [&] { ++plainClicks; };
    QTest::keyClick(forms::detail::WidgetOf(form->Text1), Qt::Key_Return);
    EXPECT_EQ(1, plainClicks) << "Enter anywhere clicks the default button";
    EXPECT_TRUE(form->codes.empty());
    form->Command1.SetCancel(true);
    QTest::keyClick(forms::detail::WidgetOf(form->Text1), Qt::Key_Escape);
    EXPECT_EQ(1, form->clicks) << "Esc clicks the cancel button";
}

TEST_F(InputTest, ClicksOnControlsAndOnTheForm) {
    QTest::mouseClick(forms::detail::WidgetOf(form->Box), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, 5));
    EXPECT_EQ(1, form->boxClicks);
    EXPECT_EQ(0, form->formClicks);
    QTest::mouseClick(forms::detail::WidgetOf(form->Label1), Qt::LeftButton);
    EXPECT_EQ(0, form->formClicks) << "a click on a label is not the form's";
    QTest::mouseClick(forms::detail::WidgetOf(*form), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(1, form->formClicks);
    // Pressed on the box, released outside: no click.
    QTest::mousePress(forms::detail::WidgetOf(form->Box), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, 5));
    QTest::mouseRelease(forms::detail::WidgetOf(form->Box), Qt::LeftButton, Qt::NoModifier,
                        QPoint(500, 5));
    EXPECT_EQ(1, form->boxClicks);
}

// Every mouse button clicks, on a control as on the form itself; the wheel does not.
TEST_F(InputTest, EveryButtonClicksTheWheelDoesNot) {
    const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton,
                                       Qt::BackButton};
    int expected = 0;
    for (const Qt::MouseButton button : buttons) {
        ++expected;
        QTest::mouseClick(forms::detail::WidgetOf(form->Box), button, Qt::NoModifier, QPoint(5, 5));
        EXPECT_EQ(expected, form->boxClicks) << "button " << button << " on the box";
        QTest::mouseClick(forms::detail::WidgetOf(*form), button, Qt::NoModifier, QPoint(2, 2));
        EXPECT_EQ(expected, form->formClicks) << "button " << button << " on the form";
    }
    // A button pressed on the box and released outside does not click, whichever it is; two
    // buttons pressed together click once each.
    QTest::mousePress(forms::detail::WidgetOf(form->Box), Qt::RightButton, Qt::NoModifier,
                      QPoint(5, 5));
    QTest::mouseRelease(forms::detail::WidgetOf(form->Box), Qt::RightButton, Qt::NoModifier,
                        QPoint(500, 5));
    EXPECT_EQ(expected, form->boxClicks);
    QTest::mousePress(forms::detail::WidgetOf(form->Box), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, 5));
    QTest::mousePress(forms::detail::WidgetOf(form->Box), Qt::RightButton, Qt::NoModifier,
                      QPoint(5, 5));
    QTest::mouseRelease(forms::detail::WidgetOf(form->Box), Qt::LeftButton, Qt::NoModifier,
                        QPoint(5, 5));
    QTest::mouseRelease(forms::detail::WidgetOf(form->Box), Qt::RightButton, Qt::NoModifier,
                        QPoint(5, 5));
    EXPECT_EQ(expected + 2, form->boxClicks);

    for (QWidget* widget : {forms::detail::WidgetOf(form->Box), forms::detail::WidgetOf(*form)}) {
        QWheelEvent wheel(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
    }
    EXPECT_EQ(expected + 2, form->boxClicks) << "the wheel";
    EXPECT_EQ(expected, form->formClicks) << "the wheel";
}

TEST_F(InputTest, MouseMovesInTheControlsScale) {
    QTest::mouseMove(forms::detail::WidgetOf(form->Box), QPoint(7, 9));
    ASSERT_EQ(1u, form->moves.size());
    EXPECT_FLOAT_EQ(7, form->moves[0].x) << "pixel scale";
    EXPECT_FLOAT_EQ(9, form->moves[0].y);
    EXPECT_TRUE(form->formMoves.empty()) << "a move over a control is not the form's";

    QTest::mouseMove(forms::detail::WidgetOf(*form), QPoint(3, 4));
    ASSERT_EQ(1u, form->formMoves.size());
    EXPECT_FLOAT_EQ(static_cast<float>(3 * forms::Screen::TwipsPerPixelX()), form->formMoves[0].x);
    EXPECT_FLOAT_EQ(static_cast<float>(4 * forms::Screen::TwipsPerPixelY()), form->formMoves[0].y);
    EXPECT_EQ(0, form->formMoves[0].button);
}

TEST_F(InputTest, LabelShowsItsCaptionWithoutTheAccessKeyMark) {
    EXPECT_EQ("&Label", form->Label1.Caption());
    EXPECT_EQ("Label",
              static_cast<QLabel*>(forms::detail::WidgetOf(form->Label1))->text().toStdString());
}

} // namespace
