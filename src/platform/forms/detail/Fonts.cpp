/*
 * Builds a font of the requested family, size and weight, and gives three Windows sans names a
 * list of substitutes.
 */
#include "platform/forms/detail/Fonts.h"

#include "platform/runtime/detail/QtText.h"

#include <QStringList>
#include <algorithm>
#include <iterator>

namespace forms {

QFont FormFont(std::string_view familyName, double points, bool bold) {
    const QString family = runtime::detail::ToQString(familyName);
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    constexpr const char* windowsSans[] = {"MS Sans Serif", "Microsoft Sans Serif", "Arial"};
    // Case is ignored but the whole name must match: "arial" gets the substitutes, "Arial Narrow"
    // keeps only its own family.
    const bool isWindowsSans =
        std::any_of(std::begin(windowsSans), std::end(windowsSans), [&](const char* name) {
            return family.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        });
    if (isWindowsSans)
        font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                          QStringLiteral("Nimbus Sans")});
    return font;
}

} // namespace forms
