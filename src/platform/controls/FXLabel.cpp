#include "platform/controls/FXLabel.h"

#include "platform/forms/Fonts.h"
#include "platform/forms/Logging.h"
#include "platform/runtime/CodePage.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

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
        update();
    }
    bool HasPicture() const { return !m_picture.isNull(); }

    // Moves the picture; only what it covered before and covers now is repainted.
    void SetPicturePlace(QPoint place) {
        if (place == m_place)
            return;
        const QRect before(m_place, m_picture.size());
        m_place = place;
        if (HasPicture())
            update(QRegion(before) + QRect(m_place, m_picture.size()));
    }
    QPoint PicturePlace() const { return m_place; }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        if (HasPicture()) {
            const QRegion picture = QRegion(QRect(m_place, m_picture.size())) & event->region();
            painter.setClipRegion(event->region() - picture);
            painter.fillRect(rect(), Qt::black);
            painter.setClipRegion(picture);
            painter.drawImage(m_place, m_picture);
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
};

FXLabel::FXLabel(forms::Form& form) : Control(form, new FXLabelWidget()) {}

FXLabelWidget& FXLabel::View() const {
    return *static_cast<FXLabelWidget*>(m_widget);
}

void FXLabel::SetCaption(const std::string& text) {
    m_caption = text;
    // Windows line ends break once; a lone carriage return breaks too.
    QString shown = QString::fromStdString(runtime::Cp1252ToUtf8(text));
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(u'\r', u'\n');
    View().SetText(shown);
}

void FXLabel::SetFont(const std::string& face, double points, bool bold) {
    m_widget->setFont(
        forms::FormFont(QString::fromStdString(runtime::Cp1252ToUtf8(face)), points, bold));
    m_widget->update();
}

void FXLabel::SetPicture(const std::string& path) {
    if (path.empty()) {
        View().SetPicture(QImage());
        return;
    }
    QImage picture(QString::fromStdString(runtime::Cp1252ToUtf8(path)));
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
