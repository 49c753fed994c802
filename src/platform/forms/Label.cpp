#include "platform/forms/Label.h"

#include "platform/forms/detail/Fonts.h"
#include "platform/runtime/detail/QtText.h"
#include <QFontMetrics>
#include <QLabel>

namespace forms {

namespace {

QLabel* TextLabel(QWidget* widget) {
    return static_cast<QLabel*>(widget);
}

// A label shows "&&" as "&" and drops a single "&" (it marks an access key).
QString Shown(const std::string& caption) {
    const QString text = runtime::detail::ToQString(caption);
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&')
                shown += u'&', ++i;
            continue;
        }
        shown += text.at(i);
    }
    return shown;
}

} // namespace

Label::Label(Form& form) : Control(form, new QLabel()) {
    QLabel* label = TextLabel(m_widget);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFocusPolicy(Qt::NoFocus);
}

void Label::SetCaption(const std::string& caption) {
    m_caption = caption;
    TextLabel(m_widget)->setText(Shown(caption));
    FitText();
}

void Label::SetAlignment(Alignment alignment) {
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (alignment == Alignment::Right)
        horizontal = Qt::AlignRight;
    else if (alignment == Alignment::Center)
        horizontal = Qt::AlignHCenter;
    TextLabel(m_widget)->setAlignment(horizontal | Qt::AlignTop);
}

void Label::SetAutoSize(bool on) {
    m_autoSize = on;
    TextLabel(m_widget)->setWordWrap(!on);
    FitText();
}

void Label::FitText() {
    QLabel* label = TextLabel(m_widget);
    if (m_autoSize) {
        m_widget->resize(m_widget->sizeHint());
        return;
    }
    // A label one line high whose text is a little wider than the label in the font at hand
    // (the stored widths were measured in the fonts the forms name) widens, about its middle
    // when centred, rather than wrapping its text out of sight.
    const QFontMetrics metrics(label->font());
    const int needed = metrics.horizontalAdvance(label->text()) + 2 * label->margin() + 2;
    if (label->text().contains(u'\n') || m_widget->height() >= 2 * metrics.height() ||
        needed <= m_widget->width())
        return;
    const int grow = needed - m_widget->width();
    const bool centred = label->alignment() & Qt::AlignHCenter;
    m_widget->setGeometry(m_widget->x() - (centred ? grow / 2 : 0), m_widget->y(), needed,
                          m_widget->height());
}

std::string Label::Caption() const {
    return m_caption;
}

void Label::SetFont(const std::string& family, double points, bool bold) {
    m_widget->setFont(FormFont(family, points, bold));
    FitText();
}

} // namespace forms
