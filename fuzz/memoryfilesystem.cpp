/*
 * Keeps file contents in one map and open handles in a second, where a handle holds the stored
 * name, not the bytes. The FileSystem calls other than length go through check, which counts them
 * and may throw the chosen error. Reads and writes go from number to handle to name to bytes, so a
 * handle's name must equal a key exactly: open copies it from the key, and rename updates it.
 */
#include "fuzz/memoryfilesystem.h"

#include "services/runtimeerror.h"

namespace vellacort::fuzz {

void MemoryFileSystem::check(FileOp op)
{
    // The count goes up before the comparison, so nth 1 is the first call. Only an exact match
    // fires; a fault whose nth has already gone by stays silent.
    const int n = ++m_calls[op];
    if (m_fault && m_fault->op == op && m_fault->nth == n) {
        m_faultHit = true;
        throw RuntimeError(m_fault->error);
    }
}

std::map<QString, QByteArray>::iterator MemoryFileSystem::lookup(const QString &name)
{
    // Stored names may differ only in case, so the exact one wins over the first match in map
    // order.
    const auto exact = m_files.find(name);
    if (exact != m_files.end()) return exact;
    for (auto it = m_files.begin(); it != m_files.end(); ++it)
        if (it->first.compare(name, Qt::CaseInsensitive) == 0) return it;
    return m_files.end();
}

std::optional<QByteArray> MemoryFileSystem::file(const QString &name) const
{
    for (const auto &[stored, bytes] : m_files)
        if (stored.compare(name, Qt::CaseInsensitive) == 0) return bytes;
    return std::nullopt;
}

QString MemoryFileSystem::find(const QString &name)
{
    check(FileOp::Find);
    const auto it = lookup(name);
    return it == m_files.end() ? QString() : it->first;
}

int MemoryFileSystem::open(const QString &name, OpenMode mode)
{
    check(FileOp::Open);
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        throw RuntimeError(ErrBadFileNameOrNumber);
    auto it = lookup(name);
    if (it == m_files.end()) {
        if (mode == OpenMode::Read) throw RuntimeError(ErrFileNotFound);
        it = m_files.emplace(name, QByteArray()).first;
    }
    return addOpen(it->first, it->second.size());
}

int MemoryFileSystem::addOpen(const QString &name, qint64 length)
{
    // Takes the lowest free number: with 1 and 3 open, the next is 2.
    int number = 1;
    while (m_open.count(number))
        ++number;
    // The length is a snapshot; a later write leaves it unchanged.
    m_open[number] = OpenFile{name, length};
    return number;
}

MemoryFileSystem::OpenFile &MemoryFileSystem::handle(int file)
{
    const auto it = m_open.find(file);
    if (it == m_open.end()) throw RuntimeError(ErrBadFileNameOrNumber);
    return it->second;
}

qint64 MemoryFileSystem::length(int file)
{
    return handle(file).length;
}

QByteArray MemoryFileSystem::read(int file, qint64 offset, qint64 count)
{
    const OpenFile &f = handle(file);
    check(FileOp::Read);
    if (offset < 0 || count < 0) throw RuntimeError(ErrBadRecordNumber);
    const QByteArray &bytes = m_files.at(f.name);
    if (offset >= bytes.size()) return {};
    return bytes.mid(offset, count);
}

void MemoryFileSystem::write(int file, QByteArrayView bytes)
{
    const OpenFile &f = handle(file);
    check(FileOp::Write);
    m_files.at(f.name).append(bytes);
}

void MemoryFileSystem::close(int file)
{
    const auto it = m_open.find(file);
    if (it == m_open.end()) throw RuntimeError(ErrBadFileNameOrNumber);
    m_open.erase(it);
    // Comes after the erase, so a close made to fail still frees its number.
    check(FileOp::Close);
}

int MemoryFileSystem::createTemporary(const QString &prefix, QString &name)
{
    check(FileOp::Open);
    name = prefix + QString::number(++m_temporaries);
    m_files[name] = QByteArray();
    return addOpen(name, 0);
}

void MemoryFileSystem::flush(int file)
{
    handle(file);
    check(FileOp::Flush);
}

void MemoryFileSystem::rename(const QString &from, const QString &to)
{
    check(FileOp::Rename);
    const auto it = m_files.find(from);
    if (it == m_files.end()) throw RuntimeError(ErrFileNotFound);
    QByteArray bytes = std::move(it->second);
    m_files.erase(it);
    m_files[to] = std::move(bytes);
    // Without this, a handle opened under the old name would look up a key that is gone.
    for (auto &[number, open] : m_open)
        if (open.name == from) open.name = to;
}

void MemoryFileSystem::remove(const QString &name)
{
    check(FileOp::Remove);
    if (m_files.erase(name) == 0) throw RuntimeError(ErrFileNotFound);
}

} // namespace vellacort::fuzz
