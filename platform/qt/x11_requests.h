// The X requests the program's own X11 code shares (x11_window.cpp,
// weston_probe.cpp): Qt's connection, properties, atoms, where windows are.
// For those files only; the rest of the program sees x11_window.h.
#pragma once

#include <xcb/xcb.h>

#include <QMargins>
#include <QRect>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace zumiras::x11 {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
Owned<Reply> own(Reply* reply) {
  return Owned<Reply>(reply, &std::free);
}

constexpr xcb_atom_t kNoAtom = XCB_ATOM_NONE;
constexpr xcb_window_t kNoWindow = XCB_WINDOW_NONE;

// A property's values, each as wide as Value; nothing when the window or the
// property is missing, or is of another type. Errors are taken here, so that
// Qt does not report a window that went away.
template <typename Value>
std::vector<Value> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                            xcb_atom_t type) {
  if (name == kNoAtom || type == kNoAtom) return {};
  xcb_generic_error_t* error = nullptr;
  const auto reply = own(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), &error));
  std::free(error);
  if (!reply || reply->format != 8 * sizeof(Value) || reply->type != type) return {};
  const auto* values = static_cast<const Value*>(xcb_get_property_value(reply.get()));
  return {values, values + reply->value_len};
}

// What `check` gives, looked at every millisecond for at most `wait`: the
// window manager answers on its own time, and Qt reads the connection's events
// itself, so a property or a drawing is looked at until it is there.
template <typename Check>
auto poll_for(std::chrono::milliseconds wait, Check check) -> decltype(check()) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto found = check()) return found;
    std::this_thread::sleep_for(1ms);
  }
  return {};
}

// Qt's connection to the X server; asked for on one only (desktop.h).
xcb_connection_t* connection_of_application();

xcb_window_t default_root(xcb_connection_t* connection);

// An atom by its name, if it exists: a window manager that knows it has made it.
xcb_atom_t existing_atom(xcb_connection_t* connection, std::string_view name);

std::vector<std::uint32_t> values32(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t name, xcb_atom_t type);

// Device pixels, as the X server counts them, in Qt's logical ones.
QRect logical(const QRect& pixels, qreal ratio);
QMargins logical(const QMargins& pixels, qreal ratio);

// The window manager's window holding `window`: its ancestor just below the
// root; the window itself when it is not reparented.
xcb_window_t top_level_of(xcb_connection_t* connection, xcb_window_t window);

// A window's outer rectangle, border included, in the root's coordinates.
std::optional<QRect> rect_on_root(xcb_connection_t* connection, xcb_window_t window);

}  // namespace zumiras::x11
