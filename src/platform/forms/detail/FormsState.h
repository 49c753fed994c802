#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

class QMessageBox;

namespace forms {

class Form;

namespace detail {

class XConnection;

// The forms library's process state, all of it in one place. It is made on first use and
// never destroyed, so that nothing in it runs at exit after the application has gone;
// ResetState puts every member back as it was at start (tests, with no form loaded).
struct FormsState {
    std::string appTitle;
    std::string appCommand;

    // The loaded forms, the instance of each form class, and the forms that have unloaded
    // and wait to be freed once no handler runs.
    struct LoadedForm {
        Form* form;
        std::type_index type;
    };
    std::vector<LoadedForm> loaded;
    std::unordered_map<std::type_index, Form*> instances;
    std::vector<Form*> unloaded;

    std::vector<QMessageBox*> openBoxes;
    // Rises each time a form is put on screen.
    unsigned long long shownCount = 0;

    // The X writer's cache for the toolkit's connection, while a writer holds it.
    std::weak_ptr<XConnection> xConnection;
    bool socketFallbackLogged = false;
};

FormsState& State();
void ResetState();

} // namespace detail
} // namespace forms
