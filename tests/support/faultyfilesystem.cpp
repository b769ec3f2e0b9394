#include "tests/support/faultyfilesystem.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace vellacort::test {

QString opName(FileOp op)
{
    switch (op) {
    case FileOp::Find:
        return QStringLiteral("find");
    case FileOp::Open:
        return QStringLiteral("open");
    case FileOp::Read:
        return QStringLiteral("read");
    case FileOp::Write:
        return QStringLiteral("write");
    case FileOp::Close:
        return QStringLiteral("close");
    case FileOp::Flush:
        return QStringLiteral("flush");
    case FileOp::Rename:
        return QStringLiteral("rename");
    case FileOp::Remove:
        return QStringLiteral("remove");
    }
    return {};
}

void FaultyFileSystem::check(FileOp op, const QString &file)
{
    const QString key = file.toLower();
    calls << opName(op) + QLatin1Char(':') + key;
    const int n = ++m_counts[{static_cast<int>(op), key}];
    if (m_fault && m_fault->op == op && m_fault->file.toLower() == key && m_fault->nth == n) {
        m_hit = true;
        if (m_fault->signal) {
            std::raise(m_fault->signal);
            return;
        }
        throw RuntimeError(m_fault->error);
    }
}

QString FaultyFileSystem::nameOf(int file) const
{
    const auto it = m_names.find(file);
    return it == m_names.end() ? QString() : it->second;
}

QString FaultyFileSystem::find(const QString &name)
{
    check(FileOp::Find, name);
    return m_inner.find(name);
}

int FaultyFileSystem::open(const QString &name, OpenMode mode)
{
    check(FileOp::Open, name);
    const int file = m_inner.open(name, mode);
    // Later calls carry only the handle, so the name is kept for matching faults. An open that
    // throws leaves no entry.
    m_names[file] = name;
    return file;
}

QByteArray FaultyFileSystem::read(int file, qint64 offset, qint64 count)
{
    check(FileOp::Read, nameOf(file));
    return m_inner.read(file, offset, count);
}

void FaultyFileSystem::write(int file, QByteArrayView bytes)
{
    check(FileOp::Write, nameOf(file));
    m_inner.write(file, bytes);
}

void FaultyFileSystem::close(int file)
{
    const QString name = nameOf(file);
    // The name is taken out first and the handle forgotten before the check, so this happens even
    // when the close throws.
    m_names.erase(file);
    check(FileOp::Close, name);
    m_inner.close(file);
}

int FaultyFileSystem::createTemporary(const QString &prefix, QString &name)
{
    // The final name is not known yet, so the file is logged and matched under its prefix, as are
    // later calls on its handle.
    check(FileOp::Open, prefix);
    const int file = m_inner.createTemporary(prefix, name);
    m_names[file] = prefix;
    return file;
}

void FaultyFileSystem::flush(int file)
{
    check(FileOp::Flush, nameOf(file));
    m_inner.flush(file);
}

void FaultyFileSystem::rename(const QString &from, const QString &to)
{
    // Renames are matched by the target name, not the source.
    check(FileOp::Rename, to);
    m_inner.rename(from, to);
}

void FaultyFileSystem::remove(const QString &name)
{
    check(FileOp::Remove, name);
    m_inner.remove(name);
}

bool FaultySystemCalls::fails(Call call)
{
    const int n = ++m_counts[call];
    for (const Failure &f : m_failures) {
        // A failure covers a run of calls of one kind, whatever their descriptor: nth 2 with times
        // 3 fails calls 2, 3 and 4, and call 5 passes.
        if (f.call == call && n >= f.nth && n < f.nth + f.times) {
            errno = f.error;
            return true;
        }
    }
    return false;
}

size_t FaultySystemCalls::allowed(size_t count) const
{
    // A positive limit forces short transfers: 100 bytes asked with a limit of 7 moves at most 7,
    // so the caller has to loop.
    return maxTransfer > 0 ? std::min(count, size_t(maxTransfer)) : count;
}

int FaultySystemCalls::open(const char *path, int flags, mode_t mode)
{
    calls << QStringLiteral("open");
    return fails(Call::Open) ? -1 : SystemCalls::open(path, flags, mode);
}

int FaultySystemCalls::fstat(int fd, struct stat *status)
{
    calls << QStringLiteral("fstat");
    return fails(Call::Fstat) ? -1 : SystemCalls::fstat(fd, status);
}

ssize_t FaultySystemCalls::pread(int fd, void *buffer, size_t count, off_t offset)
{
    calls << QStringLiteral("pread %1@%2").arg(count).arg(offset);
    if (fails(Call::Pread)) return -1;
    // Reads and writes share this budget, which turns an endless retry loop into an EIO error.
    // Injected failures return earlier and do not use it up.
    if (++m_transfers > kCallBudget) {
        errno = EIO;
        return -1;
    }
    return SystemCalls::pread(fd, buffer, allowed(count), offset);
}

ssize_t FaultySystemCalls::write(int fd, const void *buffer, size_t count)
{
    calls << QStringLiteral("write %1").arg(count);
    if (fails(Call::Write)) return -1;
    if (++m_transfers > kCallBudget) {
        errno = EIO;
        return -1;
    }
    return SystemCalls::write(fd, buffer, allowed(count));
}

int FaultySystemCalls::close(int fd)
{
    calls << QStringLiteral("close");
    if (!fails(Call::Close)) return SystemCalls::close(fd);
    // A close that reports an error has closed the descriptor all the same.
    const int error = errno;
    // The real close may change errno, so the injected value is put back afterwards.
    SystemCalls::close(fd);
    errno = error;
    return -1;
}

} // namespace vellacort::test
