#pragma once
#include "platform/win32/windef.h"
#include <cstdint>
#include <functional>

class QWidget;

namespace forms {

class Form;
namespace detail {
struct Access;
}

// What every control on a form has: a place in twips on its form, visibility, z-order and a
// window handle. Events are set by the form's constructor, e.g.
//     gamescreen.Click = [this] { gamescreen_Click(); };
// and always run inside a HandlerScope.
class Control {
  public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    void Move(double left, double top);
    void Move(double left, double top, double width, double height);
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void SetVisible(bool visible);
    bool Visible() const;
    void SetEnabled(bool enabled);
    void ZOrder(); // to the front of its form's controls
    void SetFocus();
    void SetTabIndex(int index);
    HWND hWnd() const;

    std::function<void()> Click;
    std::function<void(int16_t& KeyAscii)> KeyPress;
    std::function<void(int16_t Button, int16_t Shift, float X, float Y)> MouseMove;

    // Toolkit internals.
    int TabIndex() const { return m_tabIndex; }
    // Whether the control takes the focus (text boxes, buttons, picture boxes).
    bool TakesFocus() const;
    void RunClick();
    void RunMouseMove(int16_t button, int16_t shift, double xPixels, double yPixels);
    // Runs KeyPress for a key that gives character code keyAscii; true when the key is used
    // up.
    bool RunKeyPress(int keyAscii);

  protected:
    // The layer's controls pass their toolkit widget, which the form's window then owns.
    Control(Form& form, QWidget* widget);
    // Twips (or pixels) of the form's scale per pixel.
    double ScaleX() const;
    double ScaleY() const;
    // Pixel scale: mouse positions are given in pixels, not twips.
    virtual bool PixelScale() const { return false; }
    // The widget's size has changed through Move.
    virtual void Resized() {}
    // A key whose code the handler changed (not to 0): the control takes the new code.
    virtual void TakeChangedKey(int16_t /*keyAscii*/) {}
    // Buttons report clicks through their own signal.
    bool m_clickFromSignal = false;
    Form& m_form;
    QWidget* m_widget; // owned by the form's window
    bool m_visible = true;
    int m_tabIndex = -1;

  private:
    friend struct detail::Access;
};

} // namespace forms
