#include "services/filesystem.h"

#include "services/runtimeerror.h"

#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <sys/stat.h>
#include <unistd.h>

namespace vellacort {
namespace {

std::int16_t errorForErrno(int err)
{
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return ErrFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrPermissionDenied;
    case EISDIR:
    case ELOOP:
    case ETXTBSY:
        return ErrPathFileAccess;
    case ENAMETOOLONG:
    case EINVAL:
        return ErrBadFileNameOrNumber;
    default:
        return ErrDeviceIO;
    }
}

[[noreturn]] void raiseErrno()
{
    throw RuntimeError(errorForErrno(errno));
}

// A name of a file in the folder itself: not empty, and no path.
const QString &checkedName(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        throw RuntimeError(ErrBadFileNameOrNumber);
    return name;
}

bool isOrdinaryFile(const QByteArray &path)
{
    struct stat st{};
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

int SystemCalls::open(const char *path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

int SystemCalls::fstat(int fd, struct stat *status)
{
    return ::fstat(fd, status);
}

ssize_t SystemCalls::pread(int fd, void *buffer, size_t count, off_t offset)
{
    return ::pread(fd, buffer, count, offset);
}

ssize_t SystemCalls::write(int fd, const void *buffer, size_t count)
{
    return ::write(fd, buffer, count);
}

int SystemCalls::close(int fd)
{
    return ::close(fd);
}

SystemCalls &SystemCalls::real()
{
    static SystemCalls calls;
    return calls;
}

DiskFileSystem::DiskFileSystem(QString directory, SystemCalls &calls)
    : m_directory(std::move(directory)), m_calls(calls)
{
}

DiskFileSystem::~DiskFileSystem()
{
    for (const auto &[number, f] : m_files)
        m_calls.close(f.fd);
}

QString DiskFileSystem::find(const QString &name)
{
    QDir dir(m_directory);
    if (!dir.exists()) throw RuntimeError(ErrPathFileAccess);
    // Hidden files (a leading dot) are not listed, and directories are skipped.
    const QStringList entries = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    QString match;
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0) continue;
        if (!isOrdinaryFile(QFile::encodeName(dir.filePath(entry)))) continue;
        if (entry == name) return entry;
        if (match.isEmpty()) match = entry;
    }
    return match;
}

QString DiskFileSystem::resolve(const QString &name) const
{
    const QDir dir(m_directory);
    struct stat st{};
    if (::lstat(QFile::encodeName(dir.filePath(name)).constData(), &st) == 0) return name;
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
    return name;
}

QByteArray DiskFileSystem::pathOf(const QString &name) const
{
    return QFile::encodeName(QDir(m_directory).filePath(checkedName(name)));
}

int DiskFileSystem::add(int fd, qint64 length)
{
    int number = 1;
    while (m_files.count(number))
        ++number;
    m_files[number] = OpenFile{fd, length};
    return number;
}

int DiskFileSystem::open(const QString &name, OpenMode mode)
{
    const QByteArray path = pathOf(resolve(checkedName(name)));
    const int flags = mode == OpenMode::Read ? O_RDONLY : (O_WRONLY | O_APPEND | O_CREAT);
    // O_NONBLOCK: a FIFO or device under a data file's name must not hang the
    // program; it is refused below like any other file that is not ordinary.
    const int fd = m_calls.open(path.constData(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) raiseErrno();
    struct stat st{};
    if (m_calls.fstat(fd, &st) != 0) {
        m_calls.close(fd);
        throw RuntimeError(ErrDeviceIO);
    }
    if (!S_ISREG(st.st_mode)) {
        m_calls.close(fd);
        throw RuntimeError(ErrPathFileAccess);
    }
    return add(fd, st.st_size);
}

DiskFileSystem::OpenFile &DiskFileSystem::handle(int file)
{
    const auto it = m_files.find(file);
    if (it == m_files.end()) throw RuntimeError(ErrBadFileNameOrNumber);
    return it->second;
}

qint64 DiskFileSystem::length(int file)
{
    return handle(file).length;
}

QByteArray DiskFileSystem::read(int file, qint64 offset, qint64 count)
{
    const OpenFile &f = handle(file);
    if (offset < 0 || count < 0) throw RuntimeError(ErrBadRecordNumber);
    QByteArray bytes;
    bytes.resize(count);
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = m_calls.pread(f.fd, bytes.data() + done, count - done, offset + done);
        if (n < 0) {
            if (errno == EINTR) continue;
            raiseErrno();
        }
        if (n == 0) break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

void DiskFileSystem::write(int file, QByteArrayView bytes)
{
    const OpenFile &f = handle(file);
    // O_APPEND makes each write land whole at the current end of the file.
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = m_calls.write(f.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            raiseErrno();
        }
        done += n;
    }
}

void DiskFileSystem::close(int file)
{
    const auto it = m_files.find(file);
    if (it == m_files.end()) throw RuntimeError(ErrBadFileNameOrNumber);
    const int fd = it->second.fd;
    m_files.erase(it);
    // After an interrupted close the descriptor is closed all the same, and
    // closing it again could close another file's.
    if (m_calls.close(fd) != 0 && errno != EINTR) raiseErrno();
}

int DiskFileSystem::createTemporary(const QString &prefix, QString &name)
{
    // Created as any new file is, so that its permissions follow the umask.
    for (;;) {
        const QString candidate =
            prefix + QString::number(QRandomGenerator::global()->generate(), 36);
        const int fd = m_calls.open(pathOf(candidate).constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            name = candidate;
            return add(fd, 0);
        }
        if (errno != EEXIST) raiseErrno();
    }
}

void DiskFileSystem::flush(int file)
{
    if (::fsync(handle(file).fd) != 0) raiseErrno();
}

void DiskFileSystem::rename(const QString &from, const QString &to)
{
    if (::rename(pathOf(from).constData(), pathOf(to).constData()) != 0) raiseErrno();
    // The folder's entry for the new name must reach the disk as well.
    const int dir = m_calls.open(QFile::encodeName(m_directory).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0) raiseErrno();
    const int synced = ::fsync(dir);
    const int err = errno;
    m_calls.close(dir);
    if (synced != 0) {
        errno = err;
        raiseErrno();
    }
}

void DiskFileSystem::remove(const QString &name)
{
    if (::unlink(pathOf(name).constData()) != 0) raiseErrno();
}

bool FileExists(FileSystem &files, const QString &name)
{
    try {
        return !files.find(name).isEmpty();
    } catch (const RuntimeError &) {
        return false;
    }
}

} // namespace vellacort
