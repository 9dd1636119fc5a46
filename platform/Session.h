#pragma once
// What kind of desktop session a program of ours starts in, decided before the application
// object exists.

#include <QByteArray>

#include <functional>

namespace platform {

// The toolkit platform to force for this session, or empty to leave the toolkit's own choice.
// In a Wayland session that also offers an X server (XWayland), our windows must be X11 windows:
// the tracker asks X about them and moves them, which a Wayland compositor would not allow, and the
// chat windows we paste into run on XWayland too. A platform the user chose is kept. `env` reads a
// variable of the environment.
QByteArray platformToForce(const std::function<QByteArray(const char*)>& env);

} // namespace platform
