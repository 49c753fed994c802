#include "platform/controls/FXLabel.h"

#include "platform/forms/detail/Fonts.h"
#include "platform/forms/detail/Logging.h"
#include "platform/runtime/detail/QtText.h"
#include "platform/win32/detail/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace controls {

namespace {

constexpr int PictureLeftProperty = 67;
constexpr int PictureTopProperty = 68;

// A property value as a whole pixel count, halves to even; out-of-range values are held at
// the edge of what a widget can place.
int ToPixel(double value) {
    if (!std::isfinite(value))
        return 0;
    const double limit = 1 << 24;
    return static_cast<int>(std::nearbyint(std::clamp(value, -limit, limit)));
}

// Draws a picture on black into rectangles of the label, as the label shows it.
void Compose(QPainter& painter, const QRect& area, const QImage& picture, QPoint place) {
    painter.fillRect(area, Qt::black);
    painter.setClipRect(area);
    painter.drawImage(place, picture);
}

// The toolkit paints a widget only while its top-level window is shown. A picture label moved
// into another program's window stays in its hidden form as far as the toolkit knows, so there
// this draws the label straight into its X window: the areas that changed, and what an expose
// asks for.
class WindowPainter : public QAbstractNativeEventFilter {
  public:
    WindowPainter(QWidget& widget, xcb_connection_t* connection)
        : m_widget(widget), m_connection(connection) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~WindowPainter() override {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        if (m_context != 0)
            xcb_free_gc(m_connection, m_context);
    }
    WindowPainter(const WindowPainter&) = delete;
    WindowPainter& operator=(const WindowPainter&) = delete;

    // Draws the region (label coordinates) of the picture placed at place, on black.
    void Paint(const QRegion& region, const QImage& picture, QPoint place) {
        const xcb_window_t window = static_cast<xcb_window_t>(m_widget.internalWinId());
        if (window == 0 || !Usable(window))
            return;
        for (const QRect& area : region& m_widget.rect()) {
            // Strips of rows, each one request of modest size.
            const int rows = std::max(1, StripPixels / area.width());
            for (int top = area.top(); top <= area.bottom(); top += rows) {
                const QRect strip(area.left(), top, area.width(),
                                  std::min(rows, area.bottom() + 1 - top));
                ComposeRows(strip, picture, place);
                xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, m_context,
                              static_cast<uint16_t>(strip.width()),
                              static_cast<uint16_t>(strip.height()),
                              static_cast<int16_t>(strip.x()), static_cast<int16_t>(strip.y()), 0,
                              24, static_cast<uint32_t>(m_strip.size() * sizeof(uint32_t)),
                              reinterpret_cast<const uint8_t*>(m_strip.data()));
            }
        }
        xcb_flush(m_connection);
    }

    // Set by the label: what an expose repaints.
    std::function<void(const QRegion&)> Exposed;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_EXPOSE)
            return false;
        const auto* expose = static_cast<const xcb_expose_event_t*>(message);
        if (expose->window != m_widget.internalWinId() || m_widget.isVisible())
            return false;
        m_exposed += QRect(expose->x, expose->y, expose->width, expose->height);
        if (expose->count == 0 && Exposed) {
            const QRegion exposed = m_exposed;
            m_exposed = QRegion();
            Exposed(exposed);
        }
        return false;
    }

  private:
    static constexpr int StripPixels = 64 * 1024;

    // The strip's pixels, row after row: black, and the picture's rows where they fall. The
    // picture is in the toolkit's 32-bit layout, which is the window's too.
    void ComposeRows(const QRect& strip, const QImage& picture, QPoint place) {
        m_strip.assign(static_cast<size_t>(strip.width()) * strip.height(), 0);
        const QRect covered = strip & QRect(place, picture.size());
        for (int y = covered.top(); y <= covered.bottom(); ++y) {
            const auto* from =
                reinterpret_cast<const uint32_t*>(picture.constScanLine(y - place.y()));
            std::copy_n(from + (covered.left() - place.x()), covered.width(),
                        m_strip.data() + static_cast<size_t>(y - strip.top()) * strip.width() +
                            (covered.left() - strip.left()));
        }
    }

    // The window takes 32-bit pixels of depth 24 (checked once per window), and a graphics
    // context for it exists.
    bool Usable(xcb_window_t window) {
        if (window == m_checkedWindow)
            return m_usable;
        m_checkedWindow = window;
        m_usable = false;
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        const bool depth24 = geometry != nullptr && geometry->depth == 24;
        std::free(geometry);
        if (!depth24) {
            qCWarning(lcForms, "FXLabel: window 0x%x is not of depth 24; its picture is not drawn",
                      window);
            return false;
        }
        if (m_context != 0)
            xcb_free_gc(m_connection, m_context);
        m_context = xcb_generate_id(m_connection);
        const uint32_t noExposures = 0;
        xcb_create_gc(m_connection, m_context, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        m_usable = true;
        return true;
    }

    QWidget& m_widget;
    xcb_connection_t* m_connection;
    xcb_gcontext_t m_context = 0;
    xcb_window_t m_checkedWindow = 0;
    bool m_usable = false;
    std::vector<uint32_t> m_strip;
    QRegion m_exposed;
};

} // namespace

// The label's window: paints the picture at its place on black, or else the text.
class FXLabelWidget : public QWidget {
  public:
    FXLabelWidget() {
        // A window of its own, so that the label's handle is a real window.
        setAttribute(Qt::WA_NativeWindow);
        setFocusPolicy(Qt::NoFocus);
    }

    void SetText(const QString& text) {
        m_text = text;
        update();
    }

    void SetPicture(QImage picture) {
        m_picture = std::move(picture);
        if (HasPicture() && m_painter == nullptr)
            if (QNativeInterface::QX11Application* x11 = win32::detail::X11Application()) {
                m_painter = std::make_unique<WindowPainter>(*this, x11->connection());
                m_painter->Exposed = [this](const QRegion& region) { Show(region); };
            }
        Show(rect());
    }
    bool HasPicture() const { return !m_picture.isNull(); }

    // Moves the picture; only what it covered before and covers now is repainted.
    void SetPicturePlace(QPoint place) {
        if (place == m_place)
            return;
        const QRect before(m_place, m_picture.size());
        m_place = place;
        if (HasPicture())
            Show(QRegion(before) + QRect(m_place, m_picture.size()));
    }
    QPoint PicturePlace() const { return m_place; }

    // While the toolkit shows the label it repaints it; otherwise the label draws itself.
    void Show(const QRegion& region) {
        if (isVisible() || m_painter == nullptr || !HasPicture())
            update(region);
        else
            m_painter->Paint(region, m_picture, m_place);
    }

    // The toolkit places a child window only once its top-level window is shown; this places
    // it now, so that the label's window has its size wherever it is moved.
    void PlaceWindow() {
        if (!isVisible() && windowHandle() != nullptr)
            windowHandle()->setGeometry(geometry());
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        if (HasPicture()) {
            for (const QRect& area : event->region())
                Compose(painter, area, m_picture, m_place);
            return;
        }
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text);
    }

  private:
    QString m_text;
    QImage m_picture;
    QPoint m_place;
    std::unique_ptr<WindowPainter> m_painter;
};

FXLabel::FXLabel(forms::Form& form) : Control(form, new FXLabelWidget()) {}

void FXLabel::Move(double left, double top) {
    Control::Move(left, top);
    View().PlaceWindow();
}

void FXLabel::Move(double left, double top, double width, double height) {
    Control::Move(left, top, width, height);
    View().PlaceWindow();
}

FXLabelWidget& FXLabel::View() const {
    return *static_cast<FXLabelWidget*>(m_widget);
}

void FXLabel::SetCaption(const std::string& text) {
    m_caption = text;
    // Windows line ends break once; a lone carriage return breaks too.
    QString shown = runtime::detail::ToQString(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(u'\r', u'\n');
    View().SetText(shown);
}

void FXLabel::SetFont(const std::string& face, double points, bool bold) {
    m_widget->setFont(forms::FormFont(face, points, bold));
    m_widget->update();
}

void FXLabel::SetPicture(const std::string& path) {
    if (path.empty()) {
        View().SetPicture(QImage());
        return;
    }
    QImage picture(runtime::detail::ToQString(path));
    if (picture.isNull())
        qCWarning(lcForms, "FXLabel: no picture could be read from %s", path.c_str());
    else
        picture = picture.convertToFormat(QImage::Format_RGB32);
    View().SetPicture(std::move(picture));
}

bool FXLabel::HasPicture() const {
    return View().HasPicture();
}

void FXLabel::SetProperty(int number, double value) {
    QPoint place = View().PicturePlace();
    switch (number) {
    case PictureLeftProperty:
        place.setX(ToPixel(value));
        break;
    case PictureTopProperty:
        place.setY(ToPixel(value));
        break;
    default:
        return; // the label has no other setting that changes what it shows
    }
    View().SetPicturePlace(place);
}

double FXLabel::Property(int number) const {
    switch (number) {
    case PictureLeftProperty:
        return View().PicturePlace().x();
    case PictureTopProperty:
        return View().PicturePlace().y();
    default:
        return 0;
    }
}

} // namespace controls
