#include "platform/forms/App.h"

#include "platform/forms/detail/FormsState.h"
#include <QtGlobal>

namespace forms::App {

void SetTitle(const std::string& title) {
    detail::State().appTitle = title;
}
const std::string& Title() {
    return detail::State().appTitle;
}
void SetCommand(const std::string& command) {
    detail::State().appCommand = command;
}
const std::string& Command() {
    return detail::State().appCommand;
}

std::string ToolkitVersion() {
    return QT_VERSION_STR;
}

} // namespace forms::App
