#include "platform/controls/Msghook.h"

#include "platform/forms/Events.h"
#include "platform/win32/detail/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace controls {

namespace {

constexpr int WatchedWindowProperty = 1;
constexpr int WatchedMessageProperty = 3;
constexpr int32_t WM_CLOSE = 16;

// Turns close requests sent to a watched window into WM_CLOSE for its hooks.
class CloseRequests : public QAbstractNativeEventFilter {
  public:
    CloseRequests() {
        QNativeInterface::QX11Application* x11 = win32::detail::X11Application();
        if (x11 == nullptr)
            return;
        m_connection = x11->connection();
        m_protocols = Atom("WM_PROTOCOLS");
        m_deleteWindow = Atom("WM_DELETE_WINDOW");
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (m_connection == nullptr || eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->format != 32 || client->type != m_protocols ||
            client->data.data32[0] != m_deleteWindow)
            return false;
        return Msghook::Deliver(static_cast<HWND>(client->window), WM_CLOSE);
    }

  private:
    xcb_atom_t Atom(const char* name) {
        const xcb_intern_atom_cookie_t cookie =
            xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_connection, cookie, nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }
    xcb_connection_t* m_connection = nullptr;
    xcb_atom_t m_protocols = XCB_ATOM_NONE;
    xcb_atom_t m_deleteWindow = XCB_ATOM_NONE;
};

// The hooks that exist, and the one filter they share while any does.
struct Hooks {
    std::vector<Msghook*> hooks;
    CloseRequests* filter = nullptr;
};

Hooks& AllHooks() {
    static Hooks hooks;
    return hooks;
}

} // namespace

Msghook::Msghook(forms::Form& /*form*/) {
    Hooks& all = AllHooks();
    all.hooks.push_back(this);
    if (all.filter == nullptr && QCoreApplication::instance() != nullptr) {
        all.filter = new CloseRequests();
        QCoreApplication::instance()->installNativeEventFilter(all.filter);
    }
}

Msghook::~Msghook() {
    Hooks& all = AllHooks();
    std::erase(all.hooks, this);
    if (all.hooks.empty() && all.filter != nullptr) {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeNativeEventFilter(all.filter);
        delete all.filter;
        all.filter = nullptr;
    }
}

void Msghook::SetProperty(int number, int32_t value) {
    if (number == WatchedWindowProperty)
        m_window = static_cast<HWND>(value);
}

void Msghook::SetProperty(int number, int16_t index, bool value) {
    if (number != WatchedMessageProperty)
        return;
    if (value)
        m_watched.insert(index);
    else
        m_watched.erase(index);
}

bool Msghook::Deliver(HWND window, int32_t message) {
    if (window == 0)
        return false;
    // A handler may create or destroy hooks: take the list first, and skip those gone since.
    const std::vector<Msghook*> hooks = AllHooks().hooks;
    bool delivered = false;
    for (Msghook* hook : hooks) {
        const auto& live = AllHooks().hooks;
        if (std::find(live.begin(), live.end(), hook) == live.end())
            continue;
        if (hook->m_window != window || !hook->m_watched.contains(message))
            continue;
        delivered = true;
        if (hook->Message) {
            forms::HandlerScope scope;
            hook->Message(message);
        }
    }
    return delivered;
}

} // namespace controls
