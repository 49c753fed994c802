#pragma once
#include "platform/win32/windef.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace forms {

class Control;
class FormWindow;
class Timer;
namespace detail {
struct Access;
}

enum class BorderStyle { None, FixedSingle, Sizable, FixedDialog };
enum class ShowMode { Modeless, Modal };

// A top-level window with the stored settings of its form. The derived class is the form:
// its constructor sets the stored settings and builds its controls as members; its handlers
// override the virtual Form_ events. Positions and sizes are twips.
//
// A Form object lives from its Load to its Unload (Forms.h); Unload hides and destroys the
// window at once and frees the object once no handler is running.
class Form {
  public:
    Form();
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Stored settings, set by the derived constructor.
    void SetCaption(const std::string& caption); // code-page text
    const std::string& Caption() const { return m_caption; }
    void SetBorderStyle(BorderStyle style);
    void SetControlBox(bool on);
    void SetMinMaxButtons(bool on);
    void SetShowInTaskbar(bool on);
    void SetBackColor(uint32_t rgb);
    void SetAutoRedraw(bool on);
    // The form's font: its controls without a font of their own take it.
    void SetFont(const std::string& family, double points, bool bold = false);
    // The window's icon: a picture of the program's resources (":/assets/icon.bmp").
    void SetIcon(const std::string& picture);
    // Pixel scale: the places and sizes of the form's controls are in pixels, not twips.
    void SetScaleModePixel(bool on) { m_scaleModePixel = on; }
    bool ScaleModePixel() const { return m_scaleModePixel; }
    // The inner (client) size.
    void SetClientSize(double widthTwips, double heightTwips);

    // Geometry, twips. Left/Top are the outer frame's; Width/Height the outer size;
    // ScaleWidth/ScaleHeight the inner size.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    double ScaleWidth() const;
    double ScaleHeight() const;
    void Move(double left, double top);
    void Move(double left, double top, double width, double height);
    void Refresh();

    HWND hWnd() const;
    bool Visible() const;
    // The device context over the form's kept image (AutoRedraw on); 0 while AutoRedraw has
    // never been on.
    HDC hDC() const;

    // Events.
    virtual void Form_Load() {}
    virtual void Form_Unload(int16_t& /*Cancel*/) {}
    virtual void Form_Click() {}
    virtual void Form_KeyPress(int16_t& /*KeyAscii*/) {}
    virtual void Form_MouseMove(int16_t /*Button*/, int16_t /*Shift*/, float /*X*/, float /*Y*/) {}

    // Toolkit internals.
    void ShowWindow(ShowMode mode);
    void HideWindow();
    bool IsLoaded() const { return m_loaded; }
    void SetLoaded(bool loaded) { m_loaded = loaded; }
    // True once the form has been unloaded: its timers stay stopped from then on.
    bool HasUnloaded() const { return m_unloaded; }
    void MarkUnloaded() { m_unloaded = true; }
    // True while Show(Modal) of this form waits: the object must not be freed then.
    bool InModalLoop() const { return m_modalLoop != nullptr; }
    // Controls and timers enrol themselves on construction and leave on destruction.
    void AttachControl(Control* control);
    void DetachControl(Control* control);
    void AttachTimer(Timer* timer);
    void DetachTimer(Timer* timer);
    void StopTimers();
    const std::vector<Control*>& Controls() const { return m_controls; }

  private:
    class ModalLoop;
    friend struct detail::Access;
    std::unique_ptr<FormWindow> m_window;
    std::string m_caption;
    std::vector<Control*> m_controls;
    std::vector<Timer*> m_timers;
    ModalLoop* m_modalLoop = nullptr;
    BorderStyle m_borderStyle = BorderStyle::Sizable;
    bool m_controlBox = true;
    bool m_minMaxButtons = true;
    bool m_showInTaskbar = true;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_scaleModePixel = false;
    void ApplyWindowFlags(ShowMode mode);
    void FocusFirstControl();
    bool CoversScreen() const;
};

} // namespace forms
