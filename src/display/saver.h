#pragma once
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Timer.h"
#include <cstdint>

// The full-screen form of a "/S" run: composes the scene off-screen in buffer on every tick
// of Timer1, presents it on gamescreen, and turns clicks, keys and bursts of mouse movement
// into RunState.InputSeen.
class saver : public forms::Form {
  public:
    saver();

    // The form's controls, in the order it lists them.
    forms::PictureBox buffer{*this};
    forms::Timer Timer1{*this};
    forms::PictureBox mask{*this};
    forms::PictureBox sprite{*this};
    forms::PictureBox background{*this};
    forms::PictureBox gamescreen{*this};

    int16_t Busy = 0;     // 1 during a tick, and for good once a tick has ended the run
    int16_t OutWidth = 0; // size in pixels at which each scene is presented
    int16_t OutHeight = 0;
    int16_t ActorSlots = 0; // number of slots the tick visits

    // Fill slot i with a new glisk, or with a new bubble leaving a random glisk of slots 1
    // to 10 (nothing changes when that slot is empty).
    void newglisk(int16_t i);
    void new_bubble(int16_t i);

    void Form_Load() override;
    void Form_Unload(int16_t& Cancel) override;
    void Form_Click() override;
    void Form_KeyPress(int16_t& KeyAscii) override;
    void Form_MouseMove(int16_t Button, int16_t Shift, float X, float Y) override;
    void Timer1_Timer();
    void gamescreen_Click();
    void gamescreen_KeyPress(int16_t& KeyAscii);
    void gamescreen_MouseMove(int16_t Button, int16_t Shift, float X, float Y);

  private:
    void DrawActor(int16_t i);
    void PlaceOutput();
};

// Counts one mouse-move event into the one-second window of RunState and sets InputSeen
// once more than 20 moves have followed a window's opening move.
void CountMouseMove();
