// The unlock prompt: its layout, its three ways out and the wrong-password message.
#include "password/passcheck.h"
#include "common/FormLayout.h"
#include "common/ModalWatcher.h"
#include "common/TempPrefix.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/detail/Access.h"
#include "platform/win32/user32.h"
#include "startup/RunState.h"
#include "startup/Settings.h"
#include "startup/SystemHelpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr const char* WrongPasswordText =
    "The password that you typed is not correct. Try typing it again.";

// Opens the prompt as the frame tick does, during a run with the cursor hidden. The saver
// may have seen more input meanwhile: ExitRequested, InputSeen and the mouse-move window come
// in as 1, 1, 30 and 5.
passcheck* OpenPrompt() {
    ResetRunState();
    ResetSettings();
    user32::ResetForTesting();
    Settings.SaverPassword = "Secret";
    HideCursor();
    RunState.PromptOpen = 1;
    RunState.InputSeen = 1;
    RunState.ExitRequested = 1;
    RunState.MoveCount = 30;
    RunState.MoveWindowEnd = 5.0f;
    forms::Show<passcheck>();
    return forms::Instance<passcheck>();
}

void CloseEverything() {
    forms::CloseMessageBoxes();
    forms::ResetForTesting();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "a top-level window is left";
}

// The state every way out leaves.
void ExpectClosed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(forms::Instance<passcheck>(), nullptr);
    EXPECT_EQ(RunState.PromptOpen, 0);
    EXPECT_EQ(user32::CursorCounter(), -1) << "the cursor is hidden again";
}

class Passcheck : public ::testing::Test {
  protected:
    void SetUp() override {
        m_prompt = OpenPrompt();
        ASSERT_NE(m_prompt, nullptr);
    }
    void TearDown() override { CloseEverything(); }
    void ClickOk() {
        QTest::mouseClick(forms::detail::WidgetOf(m_prompt->Command1), Qt::LeftButton);
    }

    TempPrefix m_prefix;
    passcheck* m_prompt = nullptr;
};

TEST_F(Passcheck, OpensAsDesigned) {
    passcheck& p = *m_prompt;
    EXPECT_EQ(p.Caption(), "Windows Screen Saver");
    EXPECT_EQ(p.Label1.Caption(), "Type your screen saver password:");
    EXPECT_EQ(p.Command1.Caption(), "Ok");
    EXPECT_EQ(p.Command2.Caption(), "Cancel");
    EXPECT_EQ(p.Text1.Text(), "");
    EXPECT_EQ(p.Timer1.Interval(), 20000);
    EXPECT_TRUE(p.Timer1.Enabled());
    EXPECT_NEAR(p.ScaleWidth(), 3840, 1e-6);
    EXPECT_NEAR(p.ScaleHeight(), 1125, 1e-6);
    // Placed to the nearest pixel.
    ExpectCentred(p);
    EXPECT_EQ(user32::CursorCounter(), 0) << "the cursor shows while the prompt is open";
    ExpectPlaces(
        {
            {"Label1", p.Label1, 180, 180, 2535, 330},
            {"Text1", p.Text1, 180, 540, 2040, 285},
            {"Command1", p.Command1, 2820, 180, 915, 330},
            {"Command2", p.Command2, 2790, 630, 915, 330},
        },
        1e-6, 1e-6);
}

// Each way out sets its flags, in its own way, and closes.
TEST(PasscheckWaysOut, EachSetsItsFlags) {
    struct Row {
        const char* name;
        std::function<void(passcheck&)> leave;
        int16_t expectExit, expectInput;
        int32_t expectCount;
        float expectWindowEnd;
    };
    const Row rows[] = {
        {"right password by Ok",
         [](passcheck& p) {
             QTest::keyClicks(forms::detail::WidgetOf(p.Text1), "sEcReT");
             QTest::mouseClick(forms::detail::WidgetOf(p.Command1), Qt::LeftButton);
         },
         1, 1, 30, 5.0f},
        {"right password by Enter",
         [](passcheck& p) {
             QTest::keyClicks(forms::detail::WidgetOf(p.Text1), "SECRET");
             QTest::keyClick(forms::detail::WidgetOf(p.Text1), Qt::Key_Return);
         },
         1, 1, 30, 5.0f},
        {"Cancel",
         [](passcheck& p) {
             QTest::mouseClick(forms::detail::WidgetOf(p.Command2), Qt::LeftButton);
         },
         1, 0, 0, 0.0f},
        {"time-out",
         [](passcheck& p) {
             forms::HandlerScope scope;
             p.Timer1_Timer();
         },
         0, 0, 0, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempPrefix prefix;
        passcheck* prompt = OpenPrompt();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(user32::CursorCounter(), 0);
        row.leave(*prompt);
        ExpectClosed();
        EXPECT_EQ(RunState.ExitRequested, row.expectExit);
        EXPECT_EQ(RunState.InputSeen, row.expectInput);
        EXPECT_EQ(RunState.MoveCount, row.expectCount);
        EXPECT_EQ(RunState.MoveWindowEnd, row.expectWindowEnd);
        CloseEverything();
    }
}

// Upper case on both sides, nothing trimmed. A wrong try empties the box, shows the message
// and gives the box the focus again; the prompt stays open.
TEST_F(Passcheck, MatchesIgnoringCaseOnly) {
    struct Row {
        const char* typed;
        bool accepted;
    };
    const Row rows[] = {{"Secre", false}, {" Secret", false}, {"Secret ", false},
                        {"", false},      {"Secrets", false}, {"secret", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("typed \"") + row.typed + "\"");
        m_prompt->Text1.SetText(row.typed);
        ModalWatcher watcher;
        ClickOk();
        if (row.accepted) {
            EXPECT_EQ(watcher.opened, 0);
            ExpectClosed();
            EXPECT_EQ(RunState.ExitRequested, 1);
            continue;
        }
        ASSERT_EQ(watcher.opened, 1);
        EXPECT_EQ(watcher.title, "Passwords");
        EXPECT_NE(watcher.texts.find(WrongPasswordText), std::string::npos) << watcher.texts;
        ASSERT_EQ(forms::Instance<passcheck>(), m_prompt);
        EXPECT_EQ(m_prompt->Text1.Text(), "");
        EXPECT_EQ(RunState.PromptOpen, 1);
        EXPECT_EQ(forms::detail::WidgetOf(*m_prompt)->focusWidget(),
                  forms::detail::WidgetOf(m_prompt->Text1));
    }
}

// Enter acts as Ok and never reaches the box; other codes pass unchanged; Esc does nothing.
TEST_F(Passcheck, EnterActsAsOk) {
    struct Row {
        const char* name;
        int16_t key, expectKey;
    };
    const Row rows[] = {{"letter", 'a', 'a'}, {"Esc", 27, 27}, {"BackSpace", 8, 8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int16_t key = row.key;
        m_prompt->Text1_KeyPress(key);
        EXPECT_EQ(key, row.expectKey);
        EXPECT_EQ(forms::Instance<passcheck>(), m_prompt);
    }
    QTest::keyClicks(forms::detail::WidgetOf(m_prompt->Text1), "Secret");
    QTest::keyClick(forms::detail::WidgetOf(m_prompt->Text1), Qt::Key_Escape);
    EXPECT_EQ(m_prompt->Text1.Text(), "Secret");
    ASSERT_EQ(forms::Instance<passcheck>(), m_prompt);
    int16_t key = 13;
    {
        forms::HandlerScope scope;
        m_prompt->Text1_KeyPress(key);
    }
    EXPECT_EQ(key, 0);
    ExpectClosed();
}

// The time-out falls while the wrong-password message is open: the message closes with the
// prompt and the focus step is skipped.
TEST_F(Passcheck, TimeOutDuringTheMessageClosesBoth) {
    passcheck* prompt = m_prompt;
    m_prompt->Text1.SetText("wrong");
    ModalWatcher watcher([prompt](QWidget&) { prompt->Timer1_Timer(); });
    QTimer fallback; // closes the message should the toolkit leave it open
    fallback.setSingleShot(true);
    bool leftOpen = false;
    QObject::connect(&fallback, &QTimer::timeout, [&leftOpen] {
        leftOpen = QApplication::activeModalWidget() != nullptr;
        forms::CloseMessageBoxes();
    });
    fallback.start(2000);
    ClickOk();
    EXPECT_EQ(watcher.opened, 1);
    EXPECT_FALSE(leftOpen) << "the message outlived its prompt";
    ExpectClosed();
    EXPECT_EQ(RunState.ExitRequested, 0);
    EXPECT_EQ(RunState.InputSeen, 0);
}

// The timer as stored closes the prompt by itself (interval shortened here).
TEST_F(Passcheck, TimerClosesThePrompt) {
    m_prompt->Timer1.SetInterval(50);
    QElapsedTimer clock;
    clock.start();
    while (forms::Instance<passcheck>() && clock.elapsed() < 5000)
        QTest::qWait(10);
    ExpectClosed();
    EXPECT_EQ(RunState.ExitRequested, 0);
}

} // namespace
