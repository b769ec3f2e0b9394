#pragma once

#include "services/filesystem.h"
#include "services/runtimeerror.h"

#include <QStringList>

#include <map>
#include <optional>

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
    };

    explicit FaultyFileSystem(FileSystem &inner) : m_inner(inner) {}

    void failAt(Fault fault) { m_fault = fault; m_counts.clear(); }
    void clearFault() { m_fault.reset(); }
    bool faultHit() const { return m_hit; }

    QString find(const QString &name) override;
    int open(const QString &name, OpenMode mode) override;
    qint64 length(int file) override { return m_inner.length(file); }
    QByteArray read(int file, qint64 offset, qint64 count) override;
    void write(int file, QByteArrayView bytes) override;
    void close(int file) override;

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

} // namespace vellacort::test
