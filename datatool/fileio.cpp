#include "datatool/fileio.h"

#include "services/openfile.h"
#include "services/runtimeerror.h"
#include "services/temporaryfiles.h"

#include <new>
#include <optional>

namespace vellacort::datatool {

QString TooLarge::message() const
{
    return QStringLiteral("is %1 bytes, more than the %2 bytes %3")
        .arg(size)
        .arg(bound.bytes)
        .arg(bound.why);
}

QByteArray readWhole(FileSystem &files, const QString &name)
{
    OpenFile file(files, name);
    const qint64 size = files.length(file.number());
    if (const auto bound = sizeBound(name); bound && size > bound->bytes)
        throw TooLarge{size, *bound};
    const QByteArray bytes = files.read(file.number(), 0, size);
    file.close();
    return bytes;
}

namespace {

// A set `temporary` is a file the undo must remove; `replaced` means the target holds its new
// bytes. When `replaced` is set and `old` has no value, the file is new and undoing means removing
// it.
struct Target {
    QString name;                  // as on disk, or as asked for a new file
    std::optional<QByteArray> old; // its bytes before, when it was there
    QString temporary;             // created and not yet renamed
    bool replaced = false;
};

class Replacement {
public:
    explicit Replacement(FileSystem &files) : m_files(files) {}

    // Writes `bytes` to a new temporary file beside the target, flushed and
    // closed; target.temporary names it from its creation on.
    void writeTemporary(Target &target, QByteArrayView bytes)
    {
        m_step = QStringLiteral("creating a temporary file beside it");
        const int file = m_files.createTemporary(QLatin1Char('.') + target.name + QLatin1Char('.'),
                                                 target.temporary);
        try {
            m_step = QStringLiteral("writing it");
            m_files.write(file, bytes);
            m_step = QStringLiteral("flushing it to the disk");
            m_files.flush(file);
        } catch (const RuntimeError &) {
            // A second failure while closing is dropped, so that the `throw` below passes on the
            // error that stopped the write.
            try {
                m_files.close(file);
            } catch (const RuntimeError &) {
            }
            throw;
        }
        m_step = QStringLiteral("closing it");
        m_files.close(file);
    }

    void rename(Target &target)
    {
        m_step = QStringLiteral("giving it its name");
        m_files.rename(target.temporary, target.name);
        // Both change only after the rename went through: if it throws, the temporary file still
        // counts as one to remove and the target as untouched.
        target.temporary.clear();
        target.replaced = true;
    }

    const QString &step() const { return m_step; }
    void setStep(QString step) { m_step = std::move(step); }

private:
    FileSystem &m_files;
    QString m_step;
};

} // namespace

QStringList replaceFiles(const Folder &folder, const QList<NewFile> &newFiles)
{
    FileSystem &files = folder.files;
    Replacement replacement(files);
    QList<Target> targets;
    QString failure;
    QString failedFile;
    // From the first new name on, a signal waits until every file has its
    // new bytes, or its old ones back.
    std::optional<SignalHold> hold;
    try {
        for (const NewFile &f : newFiles) {
            failedFile = f.name;
            replacement.setStep(QStringLiteral("looking for it"));
            Target target;
            const QString existing = files.find(f.name);
            target.name = existing.isEmpty() ? f.name : existing;
            failedFile = target.name;
            replacement.setStep(QStringLiteral("reading it to keep its old bytes"));
            if (!existing.isEmpty()) target.old = readWhole(files, existing);
            targets << target;
        }
        for (qsizetype i = 0; i < targets.size(); ++i) {
            failedFile = targets[i].name;
            replacement.writeTemporary(targets[i], newFiles[i].bytes);
        }
        hold.emplace();
        for (Target &target : targets) {
            failedFile = target.name;
            replacement.rename(target);
        }
        return {};
    } catch (const RuntimeError &e) {
        failure = QStringLiteral("%1: %2 while %3")
                      .arg(folder.shown(failedFile), e.cause(), replacement.step());
    } catch (const TooLarge &e) {
        failure = QStringLiteral("%1: %2, so its old bytes cannot be kept while it is replaced; "
                                 "move it away first")
                      .arg(folder.shown(failedFile), e.message());
    } catch (const std::bad_alloc &) {
        failure = QStringLiteral("%1: not enough memory while %2")
                      .arg(folder.shown(failedFile), replacement.step());
    }

    QStringList afterwards;
    bool unchanged = true;
    for (Target &target : targets) {
        if (!target.temporary.isEmpty()) {
            try {
                files.remove(target.temporary);
            } catch (const RuntimeError &e) {
                afterwards << QStringLiteral("%1: %2 while removing it")
                                  .arg(folder.shown(target.temporary), e.cause());
            }
        }
        if (!target.replaced) continue;
        Target back{target.name, std::nullopt, QString(), false};
        try {
            if (target.old) {
                replacement.writeTemporary(back, *target.old);
                replacement.rename(back);
            } else {
                files.remove(target.name);
            }
        } catch (const RuntimeError &e) {
            unchanged = false;
            afterwards << QStringLiteral("%1: %2 while putting its old bytes back: it holds the "
                                         "new ones")
                              .arg(folder.shown(target.name), e.cause());
            if (!back.temporary.isEmpty()) {
                try {
                    files.remove(back.temporary);
                } catch (const RuntimeError &) {
                }
            }
        }
    }
    if (unchanged) failure += QStringLiteral("; no file was changed");
    return QStringList{failure} + afterwards;
}

} // namespace vellacort::datatool
