#pragma once
#include <string>

namespace forms::App {

// The application title, "scrnsave:Orvane Glisk!" for this program.
void SetTitle(const std::string& title);
const std::string& Title();

// The command-line text: the program's arguments joined by single blanks, as code-page text.
void SetCommand(const std::string& command);
const std::string& Command();

// The version of the toolkit the layer is built on, as "major.minor.patch".
std::string ToolkitVersion();

} // namespace forms::App
