#include "platform/forms/Fonts.h"

#include <QStringList>

namespace forms {

QFont FormFont(const QString& family, double points, bool bold) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    static const QStringList windowsSans = {QStringLiteral("MS Sans Serif"),
                                            QStringLiteral("Microsoft Sans Serif"),
                                            QStringLiteral("Arial")};
    if (windowsSans.contains(family, Qt::CaseInsensitive))
        font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                          QStringLiteral("Nimbus Sans")});
    return font;
}

} // namespace forms
