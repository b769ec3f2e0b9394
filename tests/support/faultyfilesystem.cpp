#include "tests/support/faultyfilesystem.h"

namespace vellacort::test {

QString opName(FileOp op)
{
    switch (op) {
    case FileOp::Find: return QStringLiteral("find");
    case FileOp::Open: return QStringLiteral("open");
    case FileOp::Read: return QStringLiteral("read");
    case FileOp::Write: return QStringLiteral("write");
    case FileOp::Close: return QStringLiteral("close");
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
    m_names.erase(file);
    check(FileOp::Close, name);
    m_inner.close(file);
}

} // namespace vellacort::test
