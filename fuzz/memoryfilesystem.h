#pragma once

#include "services/filesystem.h"

#include <map>
#include <optional>
#include <QString>

namespace vellacort::fuzz {

// Files held in memory, so the loaders can be fuzzed without a disk. It
// answers as the disk does: names match without regard to letter case, a
// missing file opened for reading raises 53, appending creates the file,
// reads past the end come back short, a rename replaces only the file of
// exactly that name. One chosen call can be made to fail.
class MemoryFileSystem : public FileSystem {
public:
    struct Fault {
        FileOp op;
        int nth = 1; // counted over all files, from 1
        std::int16_t error;
    };

    void setFile(const QString &name, QByteArray bytes) { m_files[name] = std::move(bytes); }
    std::optional<QByteArray> file(const QString &name) const;
    void failAt(std::optional<Fault> fault) { m_fault = fault; }
    bool faultHit() const { return m_faultHit; }
    // Files opened and not yet closed.
    std::size_t openCount() const { return m_open.size(); }
    // How often each operation was called, faults included.
    const std::map<FileOp, int> &callCounts() const { return m_calls; }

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

    // Every file by its name.
    const std::map<QString, QByteArray> &files() const { return m_files; }

private:
    struct OpenFile {
        QString name;
        qint64 length;
    };
    void check(FileOp op);
    std::map<QString, QByteArray>::iterator lookup(const QString &name);
    OpenFile &handle(int file);
    int addOpen(const QString &name, qint64 length);

    std::map<QString, QByteArray> m_files;
    std::map<int, OpenFile> m_open;
    std::optional<Fault> m_fault;
    std::map<FileOp, int> m_calls;
    bool m_faultHit = false;
    int m_temporaries = 0;
};

} // namespace vellacort::fuzz
