#include "platform/forms/App.h"

namespace forms::App {

namespace {
std::string& TitleText() {
    static std::string title;
    return title;
}
std::string& CommandText() {
    static std::string command;
    return command;
}
} // namespace

void SetTitle(const std::string& title) {
    TitleText() = title;
}
const std::string& Title() {
    return TitleText();
}
void SetCommand(const std::string& command) {
    CommandText() = command;
}
const std::string& Command() {
    return CommandText();
}

} // namespace forms::App
