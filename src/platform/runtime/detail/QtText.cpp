/*
 * Converts between QString and code page text; one way goes straight from UTF-16, the other takes
 * UTF-8 as a middle step.
 */
#include "platform/runtime/detail/QtText.h"
#include "platform/runtime/CodePage.h"

namespace runtime::detail {

std::string FromQString(const QString& text) {
    return Utf16ToCp1252(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
}

QString ToQString(std::string_view text) {
    const std::string utf8 = Cp1252ToUtf8(text);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace runtime::detail
