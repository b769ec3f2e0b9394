#include "datatool/inputs.h"

#include "services/runtimeerror.h"

namespace vellacort::datatool {
namespace {

std::optional<NamedBytes> readFound(const Folder &folder, const QString &name, bool needed,
                                    QList<Problem> &problems)
{
    QString found;
    try {
        found = folder.files.find(name);
        if (found.isEmpty()) {
            if (needed) problems << Problem{folder.shown(name), 0, 0, QStringLiteral("not found")};
            return std::nullopt;
        }
        return NamedBytes{folder.shown(found), readWhole(folder.files, found)};
    } catch (const RuntimeError &e) {
        problems << Problem{folder.shown(found.isEmpty() ? name : found), 0, 0,
                            e.cause() + QStringLiteral(" while reading it")};
    } catch (const TooLarge &e) {
        problems << Problem{folder.shown(found), 0, 0,
                            e.message() + QStringLiteral("; it was not read")};
    }
    return std::nullopt;
}

} // namespace

std::optional<NamedBytes> readInput(const Folder &folder, const QString &name,
                                    QList<Problem> &problems)
{
    return readFound(folder, name, true, problems);
}

std::optional<NamedBytes> readIfPresent(const Folder &folder, const QString &name,
                                        QList<Problem> &problems)
{
    return readFound(folder, name, false, problems);
}

} // namespace vellacort::datatool
