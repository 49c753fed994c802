#pragma once
#include <QFont>
#include <string_view>

namespace forms {

// A font asked for by a form's family name (code-page text). Windows' own sans families are not on
// a Linux machine; after the name come free families of Arial's widths, so that texts laid out for
// those fonts fit their labels and buttons where one is installed, before the system's
// general substitute.
QFont FormFont(std::string_view family, double points, bool bold = false);

} // namespace forms
