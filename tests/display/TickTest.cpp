// The frame tick: erase, move, end, draw, spawn, present, input check, end of run.
#include "SaverFixture.h"
#include "password/passcheck.h"
#include "platform/forms/detail/Access.h"
#include "startup/SystemHelpers.h"

#include <QCoreApplication>
#include <QImage>
#include <QMetaObject>

namespace {

using FrameTick = SaverFixture;

// One actor alone (slot 12: with GliskCount 0 nothing spawns anywhere), one tick from a
// buffer holding the background: where it ends up, and that the buffer then holds exactly
// the background with the actor drawn at its new place, or the plain background when it died.
TEST_F(FrameTick, MovesEndsAndDrawsOneActor) {
    struct Row {
        const char* name;
        int16_t state, frame, x, y, dx, dy;
        int16_t expectState, expectX, expectY;
    };
    const Row rows[] = {
        {"glisk moves", 1, 1, 100, 100, 3, 1, 1, 103, 101},
        {"right mover reaches 639 and lives", 1, 1, 636, 100, 3, 1, 1, 639, 101},
        {"right mover passes 639, no vertical step", 1, 1, 637, 100, 3, 1, 0, 640, 100},
        {"right mover far left is not tested on the left", 1, 7, -250, 100, 1, 0, 1, -249, 100},
        {"left mover with one column left lives", 1, 9, -114, 100, -1, 1, 1, -115, 101},
        {"left mover leaves, no vertical step", 1, 9, -115, 100, -1, 1, 0, -116, 100},
        {"glisk reaches the bottom row and lives", 1, 1, 100, 478, 2, 1, 1, 102, 479},
        {"glisk below the bottom row dies", 1, 1, 100, 479, 2, 1, 0, 102, 480},
        {"flat glisk on the bottom row lives", 1, 1, 100, 479, 2, 0, 1, 102, 479},
        {"glisk leaves at the top", 1, 1, 100, -47, 2, -1, 0, 102, -48},
        {"x wraps at 16 bits", 1, 1, 32767, 100, 1, 0, 1, -32768, 100},
        {"bubble rises", 2, 17, 300, 200, 0, -7, 2, 300, 193},
        {"bubble leaves at the top", 2, 17, 300, -2, 0, -5, 0, 300, -7},
        {"bubble below the scene lives", 2, 19, 300, 600, 0, -5, 2, 300, 595},
        {"unknown state is left alone", 3, 1, 100, 100, 3, 1, 3, 100, 100},
    };
    saver& form = LoadSaver();
    Settings.GliskCount = 0;
    const Pixels background = Snapshot(form.background);
    const Pixels mask = Snapshot(form.mask);
    const Pixels sprite = Snapshot(form.sprite);
    ASSERT_EQ(background.width, 640);
    ASSERT_EQ(background.height, 480);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        form.buffer.SetPicture(form.background);
        PlaceActor(12, row.state, row.frame, row.x, row.y, row.dx, row.dy);
        RunTick(form);
        EXPECT_EQ(ActorState[12], row.expectState);
        EXPECT_EQ(ActorX[12], row.expectX);
        EXPECT_EQ(ActorY[12], row.expectY);
        Pixels expected = background;
        if (row.expectState == 1 || row.expectState == 2)
            ReferenceDraw(expected, mask, sprite, row.frame, row.expectX, row.expectY);
        EXPECT_TRUE(Snapshot(form.buffer) == expected) << "buffer differs from the reference";
        for (int i = 1; i < SlotCount; ++i) {
            if (i != 12) {
                ASSERT_EQ(ActorState[i], 0) << "slot " << i << " spawned";
            }
        }
        ActorState[12] = 0;
    }
}

// Over ticks, the erase pass removes every earlier drawing: a glisk drawn near the right edge
// and then leaving leaves nothing behind.
TEST_F(FrameTick, DyingActorLeavesNothingBehind) {
    saver& form = LoadSaver();
    Settings.GliskCount = 0;
    const Pixels background = Snapshot(form.background);
    PlaceActor(12, 1, 5, 600, 200, 4, 1);
    PlaceActor(13, 2, 18, 320, 30, 0, -12);
    for (int n = 0; n < 20 && (ActorState[12] || ActorState[13]); ++n)
        RunTick(form);
    EXPECT_EQ(ActorState[12], 0);
    EXPECT_EQ(ActorState[13], 0);
    EXPECT_TRUE(Snapshot(form.buffer) == background);
}

// A slot that is spawned into is not drawn in its tick. A glisk in the middle of the scene
// gives bubbles (slots 11 to 28) that start on the scene beside it; the tick in which they
// are spawned draws the glisk alone.
TEST_F(FrameTick, SpawnedSlotIsNotDrawnInItsTick) {
    saver& form = LoadSaver();
    Settings.GliskCount = 0;
    const Pixels background = Snapshot(form.background);
    const Pixels mask = Snapshot(form.mask);
    const Pixels sprite = Snapshot(form.sprite);
    auto bubbles = [] {
        int count = 0;
        for (int i = 11; i <= 28; ++i)
            count += ActorState[i] == 2;
        return count;
    };
    for (int attempt = 0; attempt < 100 && bubbles() == 0; ++attempt) {
        for (int i = 1; i < SlotCount; ++i)
            ActorState[i] = 0;
        form.buffer.SetPicture(form.background);
        PlaceActor(1, 1, 3, 300, 200, 1, 0);
        m_clock += 0.067f;
        RunTick(form);
    }
    ASSERT_GT(bubbles(), 0) << "no bubble was spawned";
    Pixels expected = background;
    ReferenceDraw(expected, mask, sprite, 3, 301, 200);
    EXPECT_TRUE(Snapshot(form.buffer) == expected);
}

TEST_F(FrameTick, NoGliskMeansNoActors) {
    saver& form = LoadSaver();
    Settings.GliskCount = 0;
    const Pixels background = Snapshot(form.background);
    for (int n = 0; n < 300; ++n) {
        m_clock += 0.067f;
        RunTick(form);
    }
    for (int i = 1; i < SlotCount; ++i)
        EXPECT_EQ(ActorState[i], 0) << "slot " << i;
    EXPECT_TRUE(Snapshot(form.buffer) == background);
}

// The tick that finds ExitRequested composes nothing, ends the run and unloads the form; a
// tick that still comes returns at the guard (it would restore the cursor a second time).
TEST_F(FrameTick, EndOfRunComposesNothingAndUnloads) {
    saver& form = LoadSaver();
    Settings.GliskCount = 10;
    PlaceActor(12, 1, 1, 100, 100, 3, 1);
    ASSERT_EQ(user32::CursorCounter(), -1);
    ASSERT_TRUE(user32::ScreenSaverRunning());
    RunState.ExitRequested = 1;
    const Pixels before = Snapshot(form.buffer);
    runtime::ResetRandom();
    {
        forms::HandlerScope scope;
        form.Timer1_Timer();
        EXPECT_EQ(RunState.SaverRunning, 0);
        EXPECT_EQ(user32::CursorCounter(), 0);
        EXPECT_FALSE(user32::ScreenSaverRunning());
        EXPECT_EQ(forms::Instance<saver>(), nullptr);
        EXPECT_EQ(form.Busy, 1);
        EXPECT_FALSE(form.Timer1.Enabled());
        EXPECT_EQ(ActorX[12], 100) << "an actor moved";
        for (int i = 1; i <= 28; ++i) {
            if (i != 12) {
                EXPECT_EQ(ActorState[i], 0) << "slot " << i << " spawned";
            }
        }
        EXPECT_TRUE(forms::detail::KeptImageOf(form.buffer).isNull() ||
                    Snapshot(form.buffer) == before);

        form.Timer1_Timer();
        EXPECT_EQ(user32::CursorCounter(), 0) << "the second tick went past the guard";
    }
    const float next = runtime::Rnd();
    runtime::ResetRandom();
    EXPECT_EQ(next, runtime::Rnd()) << "the end of the run drew random numbers";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(forms::LoadedFormCount(), 0);
}

// The input check after the tick's pumping, by the password switch and the stored password.
TEST_F(FrameTick, InputCheckEndsTheRunOrOpensThePrompt) {
    struct Row {
        const char* name;
        int16_t usePassword;
        const char* password;
        int16_t inputSeen, promptOpen;
        int16_t expectExit, expectInput, expectPromptOpen;
        bool expectPrompt;
    };
    const Row rows[] = {
        {"no password switch ends the run", 0, "pw", 1, 0, 1, 1, 0, false},
        {"password applies: prompt opens", 1, "pw", 1, 0, 0, 0, 1, true},
        {"any non-zero switch applies", -1, "pw", 1, 0, 0, 0, 1, true},
        {"switch on but no password ends the run", 1, "", 1, 0, 1, 1, 0, false},
        {"input while the prompt is open waits", 1, "pw", 1, 1, 0, 1, 1, false},
        {"no input, nothing", 1, "pw", 0, 0, 0, 0, 0, false},
    };
    saver& form = LoadSaver();
    Settings.GliskCount = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RunState.UsePassword = row.usePassword;
        Settings.SaverPassword = row.password;
        RunState.InputSeen = row.inputSeen;
        RunState.PromptOpen = row.promptOpen;
        RunState.ExitRequested = 0;
        RunTick(form);
        EXPECT_EQ(RunState.ExitRequested, row.expectExit);
        EXPECT_EQ(RunState.InputSeen, row.expectInput);
        EXPECT_EQ(RunState.PromptOpen, row.expectPromptOpen);
        EXPECT_EQ(forms::Instance<passcheck>() != nullptr, row.expectPrompt);
        EXPECT_EQ(form.Busy, 0);
        if (passcheck* prompt = forms::Instance<passcheck>()) {
            EXPECT_EQ(user32::CursorCounter(), 0) << "the prompt shows the cursor";
            forms::Unload(*prompt);
            EXPECT_EQ(user32::CursorCounter(), -1);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    RunState.ExitRequested = 0;
}

// Input taken by the tick's own pumping is acted on by that same tick.
TEST_F(FrameTick, InputDuringThePumpingIsCheckedInTheSameTick) {
    saver& form = LoadSaver();
    Settings.GliskCount = 0;
    QMetaObject::invokeMethod(
        qApp, [] { RunState.InputSeen = 1; }, Qt::QueuedConnection);
    RunTick(form);
    EXPECT_EQ(RunState.ExitRequested, 1);
    RunState.ExitRequested = 0;
}

// Same seed, same clock, same state: the same frames.
TEST_F(FrameTick, RunsAreDeterministic) {
    auto run = [this] {
        ResetRunState();
        ResetFrameTable();
        runtime::ResetRandom();
        user32::ResetForTesting();
        m_clock = 4000.0f;
        saver& form = LoadSaver();
        Settings.GliskCount = 10;
        uint64_t hash = 1469598103934665603ull;
        auto mix = [&hash](uint64_t value) { hash = (hash ^ value) * 1099511628211ull; };
        int liveSeen = 0;
        for (int n = 0; n < 600; ++n) {
            m_clock += 0.067f;
            RunTick(form);
            for (int i = 1; i <= 28; ++i) {
                liveSeen += ActorState[i] != 0;
                mix(static_cast<uint16_t>(ActorX[i]) | static_cast<uint64_t>(ActorState[i]) << 16);
            }
        }
        for (uint32_t pixel : Snapshot(form.buffer).values)
            mix(pixel);
        forms::UnloadAllForTesting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_GT(liveSeen, 0) << "nothing was spawned";
        return hash;
    };
    const uint64_t first = run();
    EXPECT_EQ(first, run());
}

} // namespace
