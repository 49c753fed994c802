#include "platform/runtime/DirSearch.h"

#include "platform/runtime/CodePage.h"
#include "platform/runtime/HostPath.h"

#include <QString>
#include <algorithm>
#include <filesystem>
#include <vector>

namespace runtime {

namespace {

// "*" any run of characters, "?" exactly one; letters compared by case folding. Iterative with
// one saved star position, so a long pattern costs no recursion.
bool Matches(const QString& pattern, const QString& name) {
    qsizetype p = 0, n = 0, starPattern = -1, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p, ++n;
        } else if (starPattern >= 0) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

// Dir: the folder part is a Windows path (mapped onto the host); the last component is the
// pattern. An empty last component matches every file, and a trailing ".*" also
// matches names without a dot, as on Windows. Folders are not
// found; files are taken in name order so that the answer does not depend on the file system.
// A host name with no spelling in the code page is skipped: the program could not name it.
std::string Dir(std::string_view windowsPattern) {
    size_t split = windowsPattern.find_last_of("\\/");
    std::string folder;
    std::string_view last;
    if (split != std::string_view::npos) {
        folder = std::string(windowsPattern.substr(0, split + 1));
        last = windowsPattern.substr(split + 1);
    } else if (windowsPattern.size() >= 2 && windowsPattern[1] == ':') {
        folder = std::string(windowsPattern.substr(0, 2)) + "\\";
        last = windowsPattern.substr(2);
    } else {
        folder = "\\";
        last = windowsPattern;
    }

    std::string patternUtf8 = Cp1252ToUtf8(last);
    QString pattern = QString::fromUtf8(patternUtf8.data(), qsizetype(patternUtf8.size()));
    if (pattern.isEmpty())
        pattern = QStringLiteral("*");
    // A trailing ".*" also matches a name with no extension at all ("*.*" matches "README").
    QString withoutExtension;
    if (pattern.endsWith(QStringLiteral(".*")))
        withoutExtension = pattern.chopped(2);

    std::error_code error;
    std::filesystem::directory_iterator entries(MapWindowsPath(folder), error);
    if (error)
        return {};
    std::vector<std::string> found;
    for (auto end = std::filesystem::directory_iterator(); entries != end;
         entries.increment(error)) {
        if (error)
            break;
        std::error_code typeError;
        if (!entries->is_regular_file(typeError))
            continue;
        std::string hostName = entries->path().filename().string();
        std::string name = Utf8ToCp1252(hostName);
        if (Cp1252ToUtf8(name) != hostName)
            continue;
        QString hostText = QString::fromUtf8(hostName.data(), qsizetype(hostName.size()));
        if (Matches(pattern, hostText) || (!withoutExtension.isNull() && !hostText.contains(u'.') &&
                                           Matches(withoutExtension, hostText)))
            found.push_back(std::move(name));
    }
    if (found.empty())
        return {};
    return *std::min_element(found.begin(), found.end());
}

} // namespace runtime
