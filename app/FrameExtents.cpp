/*
 * Reads the window's _NET_FRAME_EXTENTS property over the X connection Qt already holds and keeps
 * it as margins. The constructor interns the atom, installs itself as an application-wide native
 * event filter and reads once. From then on, each PropertyNotify for that window and atom rereads
 * the property and, when the margins differ, queues the callback on the receiver. Without an X
 * connection or the atom, x11_ stays empty, nothing is installed and Declared stays empty.
 */
#include "FrameExtents.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

struct FrameExtentsWatch::X11 {
    xcb_connection_t* connection;
    xcb_window_t window;
    xcb_atom_t extentsAtom;
};

namespace {
std::optional<xcb_atom_t> Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    // A blocking round trip to the server; xcb allocates the reply with malloc, so it is released
    // with free.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return std::nullopt;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}
} // namespace

FrameExtentsWatch::FrameExtentsWatch(const QWindow& window, QObject& receiver,
                                     std::function<void()> changed)
    : receiver_(receiver), changed_(std::move(changed)) {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    const auto atom = Atom(x11->connection(), "_NET_FRAME_EXTENTS");
    if (!atom)
        return;
    x11_ = std::make_unique<X11>(
        X11{x11->connection(), static_cast<xcb_window_t>(window.winId()), *atom});
    QCoreApplication::instance()->installNativeEventFilter(this);
    Read();
}

FrameExtentsWatch::~FrameExtentsWatch() {
    if (x11_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void FrameExtentsWatch::Read() {
    const auto cookie = xcb_get_property(x11_->connection, 0, x11_->window, x11_->extentsAtom,
                                         XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(x11_->connection, cookie, nullptr);
    // Cleared first so that a missing or malformed property reads as no declaration rather than as
    // the previous one.
    declared_.reset();
    if (!reply)
        return;
    // Only a 32-bit CARDINAL array of exactly four values (16 bytes) is accepted.
    if (reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
        xcb_get_property_value_length(reply) == 4 * 4) {
        const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        // Declared as left, right, top, bottom.
        declared_ = QMargins(static_cast<int>(value[0]), static_cast<int>(value[2]),
                             static_cast<int>(value[1]), static_cast<int>(value[3]));
    }
    std::free(reply);
}

bool FrameExtentsWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!x11_ || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, so it is masked off before the type is
    // compared.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    if (property->window != x11_->window || property->atom != x11_->extentsAtom)
        return false;
    const auto before = declared_;
    Read();
    // Some window managers declare the same frame again on other changes of the window.
    if (declared_ == before)
        return false;
    // Acted on once Qt has dealt with the event, outside its event dispatch.
    QTimer::singleShot(0, &receiver_, changed_);
    return false;
}
