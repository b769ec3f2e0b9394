#pragma once

#include "services/filesystem.h"
#include "services/runtimeerror.h"

namespace vellacort {

// A file opened through the seam that is closed on every way out. The normal
// path calls close() itself, so that a failing close is an error like any
// other; on the way out of an error a failing close is not a second error.
class OpenFile {
public:
    OpenFile(FileSystem &files, const QString &name, OpenMode mode = OpenMode::Read)
        : m_files(files), m_number(files.open(name, mode))
    {
    }
    ~OpenFile()
    {
        if (!m_open) return;
        try {
            m_files.close(m_number);
        } catch (...) { // memory running out included: the error on its way out is the one
        }
    }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    int number() const { return m_number; }
    void close()
    {
        m_open = false;
        m_files.close(m_number);
    }

private:
    FileSystem &m_files;
    int m_number;
    bool m_open = true;
};

} // namespace vellacort
