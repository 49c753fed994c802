#pragma once
// Where the parts of a horizontal scroll bar lie, for tests that click or drag them.
#include "platform/forms/HScrollBar.h"
#include "platform/forms/detail/Access.h"
#include <QPoint>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

inline QScrollBar* ScrollBarOf(forms::HScrollBar& scroll) {
    return static_cast<QScrollBar*>(forms::detail::WidgetOf(scroll));
}

// The centre of a part of the scroll bar, in its own pixels, as its style lays it out now.
inline QPoint ScrollBarPartCentre(forms::HScrollBar& scroll, QStyle::SubControl part) {
    QScrollBar* bar = ScrollBarOf(scroll);
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}
