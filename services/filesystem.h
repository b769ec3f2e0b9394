#pragma once

#include <map>
#include <QByteArray>
#include <QString>
#include <set>
#include <sys/types.h>

struct stat;

namespace vellacort {

enum class FileOp { Find, Open, Read, Write, Close, Flush, Rename, Remove };
enum class OpenMode { Read, Append };

// Every file operation the program makes goes through this seam, so tests can
// point it at a folder of fixtures or make any single operation fail. Every
// failure is a RuntimeError carrying the classic error number.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Searches the working directory for an ordinary, non-hidden file whose
    // name equals `name` without regard to letter case, the exact-case name
    // first. Returns the name as it is on disk, or an empty string when there
    // is none; when only a FIFO, a device or a socket (or a link to one) has
    // the name, raises 75 with the cause "not an ordinary file".
    virtual QString find(const QString &name) = 0;

    // Opens a file by name, matched without regard to letter case (the
    // exact-case name first). Append creates the file when absent. Returns a
    // file number that stays valid until close().
    virtual int open(const QString &name, OpenMode mode) = 0;

    // The length in bytes of an open file, taken when it was opened.
    virtual qint64 length(int file) = 0;

    // Reads up to `count` bytes at `offset`; fewer only at the end of the file.
    virtual QByteArray read(int file, qint64 offset, qint64 count) = 0;

    // Appends all of `bytes` in one write, so that concurrent writers never
    // interleave inside it.
    virtual void write(int file, QByteArrayView bytes) = 0;

    virtual void close(int file) = 0;

    // For replacing a file whole: a new file named `prefix` followed by a
    // few characters of its own, created empty and open for writing, whose
    // name is returned in `name`. Its writes go one after the other. It is
    // removed when the program is stopped by SIGINT, SIGTERM or SIGHUP
    // before it is renamed or removed.
    virtual int createTemporary(const QString &prefix, QString &name) = 0;

    // Returns once everything written to the open file is on the disk.
    virtual void flush(int file) = 0;

    // Gives file `from` the name `to`, replacing any file of that name in one
    // step; returns once the new name is on the disk. The file replaced
    // passes its permissions on; when `to` is a symbolic link, the file it
    // leads to is the one replaced and the link stays.
    virtual void rename(const QString &from, const QString &to) = 0;

    virtual void remove(const QString &name) = 0;
};

// The system calls under DiskFileSystem, each returning what the call returns
// and setting errno as it does. Tests stand in for them to make the short
// transfers, interrupted calls and failures that a real disk does not make on
// demand.
class SystemCalls {
public:
    virtual ~SystemCalls() = default;
    virtual int open(const char *path, int flags, mode_t mode);
    virtual int fstat(int fd, struct stat *status);
    virtual ssize_t pread(int fd, void *buffer, size_t count, off_t offset);
    virtual ssize_t write(int fd, const void *buffer, size_t count);
    virtual int close(int fd);

    // The calls themselves.
    static SystemCalls &real();
};

// The real file system, relative to one folder (the working directory).
// Temporary files of a run that has ended are removed when another is made
// with the same prefix, and those it made itself when it goes.
class DiskFileSystem : public FileSystem {
public:
    explicit DiskFileSystem(QString directory = QStringLiteral("."),
                            SystemCalls &calls = SystemCalls::real());
    ~DiskFileSystem() override;
    DiskFileSystem(const DiskFileSystem &) = delete;
    DiskFileSystem &operator=(const DiskFileSystem &) = delete;

    QString find(const QString &name) override;
    int open(const QString &name, OpenMode mode) override;
    qint64 length(int file) override;
    QByteArray read(int file, qint64 offset, qint64 count) override;
    void write(int file, QByteArrayView bytes) override;
    void close(int file) override;
    int createTemporary(const QString &prefix, QString &name) override;
    void flush(int file) override;
    void rename(const QString &from, const QString &to) override;
    void remove(const QString &name) override;

    const QString &directory() const { return m_directory; }

private:
    struct OpenFile {
        int fd;
        qint64 length;
    };
    QString resolve(const QString &name) const;
    QByteArray pathOf(const QString &name) const;
    QByteArray absolutePathOf(const QString &name) const;
    int add(int fd, qint64 length);
    OpenFile &handle(int file);
    void removeLeftovers(const QString &prefix);
    void forgetTemporary(const QString &name);

    QString m_directory;
    SystemCalls &m_calls;
    std::map<int, OpenFile> m_files;
    std::set<QString> m_temporaries; // made and not yet renamed or removed
};

// True when a file of that name is present: an ordinary, non-hidden file,
// matched without regard to letter case. A failed search gives false.
bool FileExists(FileSystem &files, const QString &name);

} // namespace vellacort
