#include "platform/display.h"

#include <cstring>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace vellacort {

X11DisplayCheck::X11DisplayCheck()
    : m_connection(xcb_connect(nullptr, nullptr)),
      m_answers(xcb_connection_has_error(m_connection) == 0)
{
}

X11DisplayCheck::~X11DisplayCheck()
{
    xcb_disconnect(m_connection); // also frees a connection that failed
}

bool waylandDisplayAnswers()
{
    // Where libwayland looks: a relative name lies in XDG_RUNTIME_DIR.
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (path.isEmpty()) return false;
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool answers =
        ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

bool waylandPlatformInstalled()
{
    // The toolkit looks for platform plugins in "platforms" below each of its
    // library paths (QT_PLUGIN_PATH's among them).
    const QStringList plugins = {QStringLiteral("libqwayland-*.so")};
    for (const QString &path : QCoreApplication::libraryPaths())
        if (!QDir(path + QStringLiteral("/platforms")).entryList(plugins, QDir::Files).isEmpty())
            return true;
    return false;
}

} // namespace vellacort
