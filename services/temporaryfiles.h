#pragma once

#include <csignal>
#include <QByteArray>

namespace vellacort {

// The temporary files the program is writing, so that none outlives it: one
// stopped by SIGINT, SIGTERM or SIGHUP removes them and then ends by that
// signal as it would have without them. A signal the program was started
// with ignored, or that already has a handler, is left as it is.
//
// Add and drop a file only while a SignalHold is in force, so that the file
// and the list agree whenever a signal comes; DiskFileSystem does.
namespace temporaryfiles {

// Notes `path` (absolute) as a temporary file to remove when a signal stops
// the program, and takes over the signals left at their default action.
void add(const QByteArray &path);

// The file at `path` is gone or has become an ordinary file: a signal no
// longer removes it.
void drop(const QByteArray &path);

// Whether `path` is noted, for tests.
bool isNoted(const QByteArray &path);

} // namespace temporaryfiles

// Holds SIGINT, SIGTERM and SIGHUP back from this thread while it lives; one
// that came meanwhile is taken when it goes. For the few steps that must be
// done together or not at all: replacing a set of files, noting a file.
class SignalHold {
public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold &) = delete;
    SignalHold &operator=(const SignalHold &) = delete;

private:
    sigset_t m_before;
};

} // namespace vellacort
