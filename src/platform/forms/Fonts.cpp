#include "platform/forms/Fonts.h"

#include <QStringList>
#include <algorithm>
#include <iterator>

namespace forms {

QFont FormFont(const QString& family, double points, bool bold) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    constexpr const char* windowsSans[] = {"MS Sans Serif", "Microsoft Sans Serif", "Arial"};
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
