#include "services/temporaryfiles.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace vellacort {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A handler may read only what cannot be half-written under it: a pointer
// that is set or cleared in one step. Few files are made at once (one per
// file replaced, and one more to put old bytes back); past these a file is
// still removed on the ordinary way, only not by a signal.
std::array<std::atomic<char *>, 32> g_noted{};

void removeNotedAndEnd(int signal)
{
    for (const std::atomic<char *> &slot : g_noted)
        if (const char *path = slot.load()) ::unlink(path);
    // SA_RESETHAND has put the default action back: the signal, taken again,
    // ends the program as it would have.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::raise(signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// Handles those of the signals whose action is still the default one.
void takeOverSignals()
{
    for (const int signal : kSignals) {
        struct sigaction current{};
        if (::sigaction(signal, nullptr, &current) != 0) continue;
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
        struct sigaction ours{};
        ours.sa_handler = removeNotedAndEnd;
        sigemptyset(&ours.sa_mask);
        for (const int other : kSignals)
            sigaddset(&ours.sa_mask, other);
        ours.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &ours, nullptr);
    }
}

} // namespace

void temporaryfiles::add(const QByteArray &path)
{
    takeOverSignals();
    char *copy = ::strdup(path.constData());
    if (!copy) return;
    for (std::atomic<char *> &slot : g_noted) {
        char *empty = nullptr;
        if (slot.compare_exchange_strong(empty, copy)) return;
    }
    std::free(copy);
}

void temporaryfiles::drop(const QByteArray &path)
{
    for (std::atomic<char *> &slot : g_noted) {
        char *noted = slot.load();
        if (noted && path == noted && slot.compare_exchange_strong(noted, nullptr)) {
            std::free(noted);
            return;
        }
    }
}

bool temporaryfiles::isNoted(const QByteArray &path)
{
    for (const std::atomic<char *> &slot : g_noted) {
        const char *noted = slot.load();
        if (noted && path == noted) return true;
    }
    return false;
}

SignalHold::SignalHold()
{
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : kSignals)
        sigaddset(&held, signal);
    ::pthread_sigmask(SIG_BLOCK, &held, &m_before);
}

SignalHold::~SignalHold()
{
    ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
}

} // namespace vellacort
