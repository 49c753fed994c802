#pragma once
// Checks of a form's layout against its design, in twips.
#include "platform/forms/Control.h"
#include "platform/forms/Form.h"
#include "platform/forms/Screen.h"
#include <gtest/gtest.h>
#include <initializer_list>

struct ControlPlace {
    const char* name;
    forms::Control& control;
    double left, top, width, height;
};

// Each control within toleranceX of its left and width and within toleranceY of its top and
// height.
inline void ExpectPlaces(std::initializer_list<ControlPlace> places, double toleranceX,
                         double toleranceY) {
    for (const ControlPlace& place : places) {
        SCOPED_TRACE(place.name);
        EXPECT_NEAR(place.control.Left(), place.left, toleranceX);
        EXPECT_NEAR(place.control.Top(), place.top, toleranceY);
        EXPECT_NEAR(place.control.Width(), place.width, toleranceX);
        EXPECT_NEAR(place.control.Height(), place.height, toleranceY);
    }
}

// The form centred on the screen, to the nearest pixel.
inline void ExpectCentred(const forms::Form& form) {
    EXPECT_NEAR(form.Left(), forms::Screen::Width() / 2 - form.ScaleWidth() / 2,
                forms::Screen::TwipsPerPixelX());
    EXPECT_NEAR(form.Top(), forms::Screen::Height() / 2 - form.ScaleHeight() / 2,
                forms::Screen::TwipsPerPixelY());
}
