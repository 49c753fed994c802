#pragma once
// A loaded saver form over a private prefix, a fixed clock and reset module state, and the
// helpers the display tests share: pixel snapshots and a reference composition.
#include "common/TempPrefix.h"
#include "display/FrameTable.h"
#include "display/saver.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Random.h"
#include "platform/win32/gdi32.h"
#include "platform/win32/user32.h"
#include "startup/RunState.h"
#include "startup/Settings.h"

#include <QApplication>
#include <QEvent>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The low 24 bits of a memory surface's pixels, row by row.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> values;
    uint32_t At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
    uint32_t& At(int x, int y) { return values[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Pixels&) const = default;
};

inline Pixels Snapshot(forms::PictureBox& box) {
    Pixels result;
    const gdi::Surface* surface = gdi::SurfaceOf(box.hDC());
    if (!surface || !surface->HasPixels())
        return result;
    result.width = surface->Width();
    result.height = surface->Height();
    result.values.reserve(static_cast<size_t>(result.width) * result.height);
    for (int y = 0; y < surface->Height(); ++y)
        for (int x = 0; x < surface->Width(); ++x)
            result.values.push_back(surface->Row(y)[x] & 0xFFFFFFu);
    return result;
}

// What the tick's two-step drawing of frame f at (x, y) makes of scene: AND with the mask,
// then OR with the sprite, clipped to the scene and to the sheets.
inline void ReferenceDraw(Pixels& scene, const Pixels& mask, const Pixels& sprite, int f, int x,
                          int y) {
    for (int dy = 0; dy < FrameRect[4][f]; ++dy) {
        for (int dx = 0; dx < FrameRect[3][f]; ++dx) {
            const int sx = FrameRect[1][f] + dx, sy = FrameRect[2][f] + dy;
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= scene.width || py >= scene.height)
                continue;
            if (sx >= mask.width || sy >= mask.height || sx >= sprite.width || sy >= sprite.height)
                continue;
            scene.At(px, py) = (scene.At(px, py) & mask.At(sx, sy)) | sprite.At(sx, sy);
        }
    }
}

class SaverFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetRunState();
        ResetSettings();
        ResetFrameTable();
        runtime::ResetRandom();
        user32::ResetForTesting();
        runtime::SetClockForTesting([this] { return m_clock; });
        Settings.IniPath = "C:\\WINDOWS\\glisksav.ini";
    }

    void TearDown() override {
        forms::CloseMessageBoxes();
        forms::ResetForTesting();
        gdi::ResetForTesting();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << "a top-level window is left";
        runtime::SetClockForTesting({});
    }

    // Loads saver as a run does (its load handler included), then stops its timer so that the
    // test drives the ticks, and starts from empty slots and a buffer holding the background.
    saver& LoadSaver() {
        RunState.SaverRunning = -1;
        saver& form = forms::Load<saver>();
        form.Timer1.SetEnabled(false);
        for (int i = 1; i < SlotCount; ++i)
            ActorState[i] = 0;
        form.buffer.SetPicture(form.background);
        return form;
    }

    // One tick as the timer runs it: inside a handler scope.
    static void RunTick(saver& form) {
        forms::HandlerScope scope;
        form.Timer1_Timer();
    }

    void WriteSettingsFile(const std::string& body) {
        const auto folder = m_prefix.DriveC() / "Windows";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "glisksav.ini", std::ios::binary)
            << "[" << SettingsSection << "]\r\n"
            << body;
    }

    void WriteHive(const std::string& values) {
        std::filesystem::create_directories(m_prefix.Prefix());
        std::ofstream(m_prefix.Prefix() / "user.reg", std::ios::binary)
            << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"
            << values;
    }

    static void PlaceActor(int i, int16_t state, int16_t frame, int16_t x, int16_t y, int16_t dx,
                           int16_t dy) {
        ActorX[i] = x;
        ActorY[i] = y;
        ActorDX[i] = dx;
        ActorDY[i] = dy;
        ActorFrame[i] = frame;
        ActorState[i] = state;
    }

    TempPrefix m_prefix;
    float m_clock = 1000.0f;
};
