#pragma once
#include "platform/win32/gdi32.h"
#include <QImage>
#include <QWidget>
#include <memory>

namespace forms {

class CommandButton;
class Form;

// The top-level window of a form: paints the back colour and passes the form's own events
// (click, key press, mouse move over the form itself, a close request) to the form.
class FormWindow : public QWidget {
  public:
    explicit FormWindow(Form& form);
    ~FormWindow() override;
    // Rises each time a form is put on screen: the form shown last has the highest.
    unsigned long long ShownOrder() const { return m_shownOrder; }
    void MarkShown();

    // Enter and Esc anywhere on the form click these buttons (none by default).
    void SetDefaultButton(CommandButton* button, bool on);
    void SetCancelButton(CommandButton* button, bool on);
    // Enter or Esc for the default or cancel button, Alt and a button's access key: true
    // when a button was clicked.
    bool HandleDefaultKeys(const QKeyEvent& event);

    // The form's kept image (AutoRedraw): while it is on, the form's DC draws into an image
    // of its inner size, which the window shows under its controls; it stays shown once
    // AutoRedraw goes off. The DC is 0 until it has been asked for with AutoRedraw on.
    void SetAutoRedraw(bool on);
    HDC KeptImageDC();
    const QImage& KeptImage() const { return m_keptImage; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    Form& m_form;
    CommandButton* m_defaultButton = nullptr;
    CommandButton* m_cancelButton = nullptr;
    bool m_pressed = false;
    unsigned long long m_shownOrder = 0;
    bool m_autoRedraw = false;
    QImage m_keptImage;
    std::shared_ptr<gdi::Surface> m_keptSurface;
    std::unique_ptr<gdi::DeviceContext> m_keptDC;
    bool OverFormItself(const QPointF& position) const;
};

} // namespace forms
