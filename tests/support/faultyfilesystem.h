#pragma once

#include "services/filesystem.h"
#include "services/runtimeerror.h"

#include <map>
#include <optional>
#include <QStringList>
#include <vector>

namespace vellacort::test {

// Wraps a file system and makes one chosen operation fail: the Nth call (from
// 1) of one kind of operation on one file, matched without regard to case.
// Every call is also logged as "op:file", so a test can walk them all.
class FaultyFileSystem : public FileSystem {
public:
    struct Fault {
        FileOp op;
        QString file;
        int nth = 1;
        std::int16_t error = ErrDeviceIO;
        // Instead of failing, the call raises this signal and then is made,
        // should the program still run.
        int signal = 0;
    };

    explicit FaultyFileSystem(FileSystem &inner) : m_inner(inner) {}

    void failAt(Fault fault)
    {
        m_fault = fault;
        m_counts.clear();
    }
    void clearFault() { m_fault.reset(); }
    bool faultHit() const { return m_hit; }

    QString find(const QString &name) override;
    int open(const QString &name, OpenMode mode) override;
    qint64 length(int file) override { return m_inner.length(file); }
    QByteArray read(int file, qint64 offset, qint64 count) override;
    void write(int file, QByteArrayView bytes) override;
    void close(int file) override;
    // A temporary file's calls go under its prefix, the same in every run;
    // a rename under the name it gives.
    int createTemporary(const QString &prefix, QString &name) override;
    void flush(int file) override;
    void rename(const QString &from, const QString &to) override;
    void remove(const QString &name) override;

    QStringList calls;

private:
    void check(FileOp op, const QString &file);
    QString nameOf(int file) const;

    FileSystem &m_inner;
    std::optional<Fault> m_fault;
    std::map<int, QString> m_names;
    std::map<std::pair<int, QString>, int> m_counts;
    bool m_hit = false;
};

QString opName(FileOp op);

// Stands in for the system calls under DiskFileSystem: passes them on, but
// can cut every transfer short, make chosen calls fail with an errno, and
// logs each call ("pread 6@2", "write 11", "close"). After kCallBudget
// transfers it fails them all with EIO, so that a loop that would never end
// ends with an error instead.
class FaultySystemCalls : public SystemCalls {
public:
    enum class Call { Open, Fstat, Pread, Write, Close };
    struct Failure {
        Call call;
        int nth = 1;   // the nth call of that kind, from 1
        int error;     // the errno it fails with
        int times = 1; // how many calls in a row, from the nth on
    };
    static constexpr int kCallBudget = 1000;

    void failAt(Failure failure) { m_failures.push_back(failure); }
    // At most this many bytes a pread or write moves; 0: no limit.
    qint64 maxTransfer = 0;

    int open(const char *path, int flags, mode_t mode) override;
    int fstat(int fd, struct stat *status) override;
    ssize_t pread(int fd, void *buffer, size_t count, off_t offset) override;
    ssize_t write(int fd, const void *buffer, size_t count) override;
    int close(int fd) override;

    QStringList calls;

private:
    // True when this call is to fail; errno is then set.
    bool fails(Call call);
    size_t allowed(size_t count) const;

    std::vector<Failure> m_failures;
    std::map<Call, int> m_counts;
    int m_transfers = 0;
};

} // namespace vellacort::test
