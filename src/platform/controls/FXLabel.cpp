#include "platform/controls/FXLabel.h"

#include "platform/forms/detail/Fonts.h"
#include "platform/forms/detail/Logging.h"
#include "platform/forms/detail/WindowImage.h"
#include "platform/runtime/detail/QtText.h"
#include "platform/win32/gdi32.h"

#include <QImage>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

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

} // namespace

// The label's window: the picture at its place on black, or else the text. With a picture it
// keeps the label's whole image composed in a surface and presents that through its window
// image, marking just the areas a change touches; the image also serves the label's window
// when it sits in another program's window while its form stays hidden.
class FXLabelWidget : public QWidget {
  public:
    FXLabelWidget() : m_image(*this, forms::detail::WindowImage::Kind::UnmanagedWindow) {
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
        if (HasPicture()) {
            ShowAllSoon();
            return;
        }
        m_wholePending = false;
        m_surface.reset();
        m_pixels = std::vector<uint32_t>();
        update();
    }
    bool HasPicture() const { return !m_picture.isNull(); }

    // Moves the picture; only what it covered before and covers now is shown again.
    void SetPicturePlace(QPoint place) {
        if (place == m_place)
            return;
        const QRect before(m_place, m_picture.size());
        m_place = place;
        if (HasPicture())
            ShowChanged({before, QRect(m_place, m_picture.size())});
    }
    QPoint PicturePlace() const { return m_place; }

    // The toolkit places a child window only once its top-level window is shown; this places
    // it now, so that the label's window has its size wherever it is moved.
    void PlaceWindow() {
        if (!isVisible() && windowHandle() != nullptr)
            windowHandle()->setGeometry(geometry());
        if (HasPicture() && m_surfaceSize != size())
            ShowAllSoon();
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        if (HasPicture()) {
            if (m_wholePending || m_surfaceSize != size())
                ShowAll();
            for (const QRect& rest : m_image.Paint(painter, event->region()))
                painter.fillRect(rest, Qt::black);
            return;
        }
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text);
    }

  private:
    // A new picture or size is shown whole once the settings that come with it (its place,
    // the label's size) are in: a form usually sets the picture before it sizes the label.
    void ShowAllSoon() {
        if (m_wholePending)
            return;
        m_wholePending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_wholePending)
                    ShowAll();
            },
            Qt::QueuedConnection);
    }

    // The surface at the label's size, composed whole and presented.
    void ShowAll() {
        m_wholePending = false;
        const QSize now = size();
        if (now.isEmpty()) {
            m_surface.reset();
            m_surfaceSize = now;
            return;
        }
        if (m_surfaceSize != now || !m_surface) {
            // A fresh store, so that a smaller size gives memory back.
            std::vector<uint32_t>(static_cast<size_t>(now.width()) * now.height()).swap(m_pixels);
            if (!m_surface)
                m_surface = std::make_shared<gdi::Surface>();
            m_surface->Attach(m_pixels.data(), now.width(), now.height(), now.width());
            m_surfaceSize = now;
        }
        Compose(rect());
        m_surface->MarkAllDirty();
        Present();
    }

    // The changed areas composed again, marked and presented.
    void ShowChanged(std::initializer_list<QRect> changed) {
        if (m_wholePending)
            return; // all of it is shown soon
        if (!m_surface || m_surfaceSize != size()) {
            ShowAll();
            return;
        }
        for (const QRect& area : changed) {
            const QRect inside = area & rect();
            if (inside.isEmpty())
                continue;
            Compose(inside);
            m_surface->MarkDirty({inside.x(), inside.y(), inside.width(), inside.height()});
        }
        Present();
    }

    void Present() {
        const gdi::Rect whole{0, 0, m_surfaceSize.width(), m_surfaceSize.height()};
        m_image.Present(m_surface, whole, whole);
    }

    // The area's pixels of the surface: black, and the picture's rows where they fall. The
    // picture is in the toolkit's 32-bit layout, which is the surface's too.
    void Compose(const QRect& area) {
        const QRect covered = area & QRect(m_place, m_picture.size());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            uint32_t* row = m_surface->Row(y);
            std::fill_n(row + area.left(), area.width(), Black);
            if (y < covered.top() || y > covered.bottom())
                continue;
            const auto* from =
                reinterpret_cast<const uint32_t*>(m_picture.constScanLine(y - m_place.y()));
            std::copy_n(from + (covered.left() - m_place.x()), covered.width(),
                        row + covered.left());
        }
    }

    static constexpr uint32_t Black = 0xFF000000u;

    QString m_text;
    QImage m_picture;
    QPoint m_place;
    std::vector<uint32_t> m_pixels;
    std::shared_ptr<gdi::Surface> m_surface;
    QSize m_surfaceSize;
    bool m_wholePending = false;
    forms::detail::WindowImage m_image;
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
