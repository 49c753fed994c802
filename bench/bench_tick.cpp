// One frame tick with all 28 slots live: erase, move, draw of every actor, the present onto
// the 640x480 output box (off screen) and the tick's one event pumping; and the same tick
// without the output box on show, which leaves the composition. The slot table is put back
// before every tick (a copy of 28 entries per column), so each tick does the same work.
#include "display/FrameTable.h"
#include "display/saver.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "startup/RunState.h"
#include "startup/Settings.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {

struct SlotTable {
    int16_t x[SlotCount], y[SlotCount], dx[SlotCount], dy[SlotCount], state[SlotCount],
        frame[SlotCount];
};

void Save(SlotTable& table) {
    std::copy_n(ActorX, SlotCount, table.x);
    std::copy_n(ActorY, SlotCount, table.y);
    std::copy_n(ActorDX, SlotCount, table.dx);
    std::copy_n(ActorDY, SlotCount, table.dy);
    std::copy_n(ActorState, SlotCount, table.state);
    std::copy_n(ActorFrame, SlotCount, table.frame);
}

void Restore(const SlotTable& table) {
    std::copy_n(table.x, SlotCount, ActorX);
    std::copy_n(table.y, SlotCount, ActorY);
    std::copy_n(table.dx, SlotCount, ActorDX);
    std::copy_n(table.dy, SlotCount, ActorDY);
    std::copy_n(table.state, SlotCount, ActorState);
    std::copy_n(table.frame, SlotCount, ActorFrame);
}

// One tick; with showScreen false the output box stays hidden, so the present finds nothing
// to paint and the tick's cost is its composition (erase, move, draw) and the pumping.
void TickAllSlotsLive(benchmark::State& state, bool showScreen) {
    RunState.SaverRunning = -1;
    saver& form = forms::Load<saver>();
    form.Timer1.SetEnabled(false);
    form.gamescreen.SetVisible(showScreen);
    Settings.GliskCount = 10;
    // Ten glisk spread over the scene, each with its bubbles: every slot is live and drawn.
    for (int i = 1; i <= 10; ++i) {
        const bool right = i % 2 == 1;
        ActorFrame[i] = static_cast<int16_t>(right ? i % 8 + 1 : 8 + i % 8 + 1);
        ActorX[i] = static_cast<int16_t>(40 + 50 * i);
        ActorY[i] = static_cast<int16_t>(30 + 40 * i);
        ActorDX[i] = static_cast<int16_t>(right ? 2 : -2);
        ActorDY[i] = 0;
        ActorState[i] = 1;
    }
    for (int i = 11; i <= 28; ++i) {
        ActorFrame[i] = static_cast<int16_t>(17 + i % 3);
        ActorX[i] = static_cast<int16_t>(30 * (i - 10));
        ActorY[i] = static_cast<int16_t>(300 + 5 * i);
        ActorDX[i] = 0;
        ActorDY[i] = -6;
        ActorState[i] = 2;
    }
    SlotTable table;
    Save(table);
    for (auto _ : state) {
        Restore(table);
        forms::HandlerScope scope;
        form.Timer1_Timer();
    }
    for (int i = 1; i <= 28; ++i)
        if (ActorState[i] == 0)
            state.SkipWithError("a slot died during the tick");
    forms::UnloadAllForTesting();
}
void BM_TickAllSlotsLive(benchmark::State& state) {
    TickAllSlotsLive(state, true);
}
void BM_TickCompositionAllSlotsLive(benchmark::State& state) {
    TickAllSlotsLive(state, false);
}
BENCHMARK(BM_TickAllSlotsLive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickCompositionAllSlotsLive)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A private, empty prefix: the settings and hive reads of the form's load find nothing.
    const auto prefix = std::filesystem::temp_directory_path() / "glisk-bench-prefix";
    setenv("GLISK_PREFIX", prefix.c_str(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(prefix, ignored);
    return 0;
}
