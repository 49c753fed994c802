#pragma once
#include "platform/forms/Events.h"
#include "platform/forms/Form.h"
#include <typeindex>
#include <typeinfo>

namespace forms {

namespace detail {
// The loaded instance of a form class, or null.
Form* InstanceOf(std::type_index type);
// Takes a new form into the list of loaded forms as the instance of its class.
void Adopt(Form* form, std::type_index type);
// Frees the forms that have unloaded; only called when no handler is running.
void FreeUnloaded();
} // namespace detail

// The loaded instance of a form, or null.
template <class F> F* Instance() {
    return static_cast<F*>(detail::InstanceOf(typeid(F)));
}

// Load: creates the form when it is not loaded and runs Form_Load; it stays hidden.
template <class F> F& Load() {
    if (F* loaded = Instance<F>())
        return *loaded;
    // The form may unload itself in its load handler, which ends its being the instance;
    // the object itself lives on until no handler runs.
    F* form = new F();
    detail::Adopt(form, typeid(F));
    HandlerScope scope;
    form->Form_Load();
    return *form;
}

// Show: loads when needed, then shows. Modeless returns at once; Modal returns once the form
// has unloaded (the forms beneath take no input; shows nest). A form that unloaded itself
// in its load handler is not shown.
template <class F> void Show(ShowMode mode = ShowMode::Modeless) {
    Form* form = &Load<F>();
    if (form->IsLoaded())
        form->ShowWindow(mode);
}

// Unload: runs Form_Unload (which may cancel: the result is then false), closes its message
// boxes, hides and destroys the window at once, and frees the object once no handler is
// running. A form that is not loaded is left alone.
bool Unload(Form& form);

template <class F> bool Unload() {
    F* form = Instance<F>();
    return form ? Unload(*form) : true;
}

// Number of loaded forms.
int LoadedFormCount();

// Unloads every form without running handlers and frees them (tests).
void UnloadAllForTesting();
// That, and every other piece of the library's process state put back as at start (tests).
void ResetForTesting();

} // namespace forms
