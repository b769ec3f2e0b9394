#include "platform/display.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <poll.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace vellacort {
namespace {

// What the thread that connects shares with the one that waits for it. The
// connecting thread may outlive the wait, so each holds the state.
struct PendingConnection {
    std::mutex mutex;
    std::condition_variable done;
    xcb_connection_t *connection = nullptr;
    bool finished = false;
    bool abandoned = false;
};

// Waits until `fd` has something to read, for at most kDisplayPatience.
bool answersInTime(int fd)
{
    const auto deadline = std::chrono::steady_clock::now() + kDisplayPatience;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(std::max<std::int64_t>(left.count(), 0)));
        if (ready > 0) {
            char byte;
            return ::recv(fd, &byte, 1, MSG_PEEK) > 0;
        }
        if (ready == 0 || errno != EINTR) return false;
    }
}

} // namespace

X11DisplayCheck::X11DisplayCheck() : m_connection(nullptr), m_answers(false)
{
    // xcb_connect waits for the server's first answer without end, so it runs
    // on a thread of its own that is left behind when the wait is over.
    auto pending = std::make_shared<PendingConnection>();
    std::thread([pending] {
        xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
        const std::lock_guard lock(pending->mutex);
        if (pending->abandoned) {
            xcb_disconnect(connection);
            return;
        }
        pending->connection = connection;
        pending->finished = true;
        pending->done.notify_one();
    }).detach();
    std::unique_lock lock(pending->mutex);
    if (!pending->done.wait_for(lock, kDisplayPatience, [&] { return pending->finished; })) {
        pending->abandoned = true;
        return;
    }
    m_connection = pending->connection;
    m_answers = xcb_connection_has_error(m_connection) == 0;
}

X11DisplayCheck::~X11DisplayCheck()
{
    if (m_connection) xcb_disconnect(m_connection); // also frees one that failed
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
    bool answers = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (answers) {
        // The first request a client makes: wl_display (object 1) sync
        // (opcode 0, 12 bytes), its callback to be object 2. A compositor
        // answers it at once.
        const std::uint32_t sync[] = {1, (12u << 16) | 0u, 2};
        answers = ::send(fd, sync, sizeof sync, MSG_NOSIGNAL) == ssize_t(sizeof sync) &&
                  answersInTime(fd);
    }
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
