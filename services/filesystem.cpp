#include "services/filesystem.h"

#include "services/runtimeerror.h"
#include "services/temporaryfiles.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <sys/stat.h>
#include <unistd.h>

namespace vellacort {
namespace {

std::int16_t errorForErrno(int err)
{
    // Many system errors fold into a few classic numbers. Whatever is not listed, such as a full
    // disk (ENOSPC), becomes 57.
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

// The classic number, with the system's reason where the number's own
// description would hide it.
RuntimeError errorFor(int err)
{
    const std::int16_t number = errorForErrno(err);
    switch (err) {
    case ENOSPC:
        return RuntimeError::withCause(number, QStringLiteral("no space left on the device"));
    case EDQUOT:
        return RuntimeError::withCause(number, QStringLiteral("disk quota exceeded"));
    default:
        return RuntimeError(number);
    }
}

[[noreturn]] void raiseErrno()
{
    throw errorFor(errno);
}

RuntimeError notOrdinary()
{
    return RuntimeError::withCause(ErrPathFileAccess, QStringLiteral("not an ordinary file"));
}

// A name of a file in the folder itself: not empty, and no path.
const QString &checkedName(const QString &name)
{
    // A slash would let a name reach outside the folder, and an empty name would stand for the
    // folder itself.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        throw RuntimeError(ErrBadFileNameOrNumber);
    return name;
}

enum class Kind { Absent, Ordinary, Other };

// What a name leads to, links followed: a dangling link is absent.
Kind kindOf(const QByteArray &path)
{
    struct stat st{};
    if (::stat(path.constData(), &st) != 0) return Kind::Absent;
    return S_ISREG(st.st_mode) ? Kind::Ordinary : Kind::Other;
}

// Makes sure a folder's entries are on the disk.
void syncFolder(SystemCalls &calls, const QByteArray &folder)
{
    const int dir = calls.open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0) raiseErrno();
    const int synced = ::fsync(dir);
    const int err = errno;
    calls.close(dir);
    if (synced != 0) {
        errno = err;
        raiseErrno();
    }
}

QByteArray folderOf(const QByteArray &path)
{
    return QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
}

// A temporary file's name: its prefix, the process that made it and a
// random part. The process tells a leftover of a run that has ended from a
// file another run is still writing.
const QRegularExpression &temporaryTail()
{
    static const QRegularExpression tail(QStringLiteral("^([1-9][0-9]{0,9})-[0-9a-z]{1,7}$"));
    return tail;
}

bool processHasEnded(qint64 pid)
{
    if (pid == ::getpid()) return false;
    if (pid > std::numeric_limits<pid_t>::max()) return true;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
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
    // Whatever made a temporary file has given up on it by now.
    for (const QString &name : std::set<QString>(m_temporaries)) {
        try {
            remove(name);
        } catch (const RuntimeError &) {
        }
    }
}

QString DiskFileSystem::find(const QString &name)
{
    QDir dir(m_directory);
    if (!dir.exists()) throw RuntimeError(ErrPathFileAccess);
    // Hidden files (a leading dot) are not listed, and directories are
    // skipped; FIFOs, devices and sockets are listed to be told apart.
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QString match;
    bool other = false;
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0) continue;
        const Kind kind = kindOf(QFile::encodeName(dir.filePath(entry)));
        other = other || kind == Kind::Other;
        if (kind != Kind::Ordinary) continue;
        if (entry == name) return entry;
        if (match.isEmpty()) match = entry;
    }
    if (match.isEmpty() && other) throw notOrdinary();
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

QByteArray DiskFileSystem::absolutePathOf(const QString &name) const
{
    return QFile::encodeName(QDir(m_directory).absoluteFilePath(checkedName(name)));
}

int DiskFileSystem::add(int fd, qint64 length)
{
    // Takes the lowest free number from 1 up. With 1 and 3 open the next file gets 2, so a number
    // may be reused once its file is closed.
    int number = 1;
    while (m_files.count(number))
        ++number;
    m_files[number] = OpenFile{fd, length};
    return number;
}

int DiskFileSystem::open(const QString &name, OpenMode mode)
{
    const QByteArray path = pathOf(resolve(checkedName(name)));
    // A FIFO or a device is refused before it is opened: opening one can
    // wait or act.
    if (kindOf(path) == Kind::Other) throw notOrdinary();
    const int flags = mode == OpenMode::Read ? O_RDONLY : (O_WRONLY | O_APPEND | O_CREAT);
    // O_NONBLOCK: one put there after that look must not hang the program
    // either; it is refused below like any other file that is not ordinary.
    const int fd = m_calls.open(path.constData(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) raiseErrno();
    struct stat st{};
    if (m_calls.fstat(fd, &st) != 0) {
        m_calls.close(fd);
        throw RuntimeError(ErrDeviceIO);
    }
    if (!S_ISREG(st.st_mode)) {
        m_calls.close(fd);
        throw notOrdinary();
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
        // pread() may return less than asked. For 100 bytes at offset 0, a first result of 60
        // leads to a request for 40 at offset 60. The offset is explicit, so reads do not depend
        // on a file position.
        const ssize_t n = m_calls.pread(f.fd, bytes.data() + done, count - done, offset + done);
        if (n < 0) {
            if (errno == EINTR) continue;
            raiseErrno();
        }
        // Zero means the end of the file. The buffer is then cut to what arrived, so an offset
        // past the end gives an empty array.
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
    // Erased before closing, so the number is gone even if the close fails, and the destructor
    // cannot close the same descriptor again.
    m_files.erase(it);
    // After an interrupted close the descriptor is closed all the same, and
    // closing it again could close another file's.
    if (m_calls.close(fd) != 0 && errno != EINTR) raiseErrno();
}

void DiskFileSystem::removeLeftovers(const QString &prefix)
{
    const QDir dir(m_directory);
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (!entry.startsWith(prefix)) continue;
        const QRegularExpressionMatch tail = temporaryTail().match(entry.mid(prefix.size()));
        if (!tail.hasMatch() || !processHasEnded(tail.captured(1).toLongLong())) continue;
        struct stat st{};
        const QByteArray path = pathOf(entry);
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.constData());
    }
}

int DiskFileSystem::createTemporary(const QString &prefix, QString &name)
{
    checkedName(prefix);
    // A run stopped by a signal it could not catch (SIGKILL, a power cut)
    // leaves its temporary files behind; the next run removes them.
    removeLeftovers(prefix);
    // Created as any new file is, so that its permissions follow the umask.
    for (;;) {
        const QString candidate =
            prefix + QStringLiteral("%1-%2")
                         .arg(::getpid())
                         .arg(QRandomGenerator::global()->generate() & 0x7fffffff, 0, 36);
        // Noted in the same step as it is made, so that a signal removes it.
        const SignalHold hold;
        const int fd = m_calls.open(pathOf(candidate).constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temporaryfiles::add(absolutePathOf(candidate));
            m_temporaries.insert(candidate);
            name = candidate;
            return add(fd, 0);
        }
        if (errno != EEXIST) raiseErrno();
    }
}

void DiskFileSystem::forgetTemporary(const QString &name)
{
    if (m_temporaries.erase(name)) temporaryfiles::drop(absolutePathOf(name));
}

void DiskFileSystem::flush(int file)
{
    if (::fsync(handle(file).fd) != 0) raiseErrno();
}

void DiskFileSystem::rename(const QString &from, const QString &to)
{
    const QByteArray source = pathOf(from);
    QByteArray target = pathOf(to);
    struct stat st{};
    // A link stays a link: the file it leads to is the one replaced.
    if (::lstat(target.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char *real = ::realpath(target.constData(), nullptr);
        if (!real) {
            if (errno == ENOENT)
                throw RuntimeError::withCause(ErrFileNotFound,
                                              QStringLiteral("a link that leads nowhere"));
            raiseErrno();
        }
        target = real;
        std::free(real);
    }
    if (::stat(target.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) throw notOrdinary();
        // The new file takes the place of the old one with its permissions.
        if (::chmod(source.constData(), st.st_mode & 0777) != 0) raiseErrno();
    } else if (errno != ENOENT) {
        raiseErrno();
    }
    {
        const SignalHold hold;
        if (::rename(source.constData(), target.constData()) != 0) {
            if (errno == EXDEV)
                throw RuntimeError::withCause(ErrDeviceIO,
                                              QStringLiteral("its link leads to another disk"));
            raiseErrno();
        }
        forgetTemporary(from);
    }
    // The folders' entries for the names must reach the disk as well.
    const QByteArray here = QFile::encodeName(m_directory);
    syncFolder(m_calls, here);
    const QByteArray there = folderOf(target);
    if (there != folderOf(source)) syncFolder(m_calls, there);
}

void DiskFileSystem::remove(const QString &name)
{
    const SignalHold hold;
    if (::unlink(pathOf(name).constData()) != 0) raiseErrno();
    forgetTemporary(name);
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
