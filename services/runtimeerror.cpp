/*
 * Supplies the fixed English text for each classic error number; RuntimeError uses it when it is
 * built from a number alone.
 */
#include "services/runtimeerror.h"

namespace vellacort {

QString errorDescription(int number)
{
    switch (number) {
    case ErrOverflow:
        return QStringLiteral("Overflow");
    case ErrBadFileNameOrNumber:
        return QStringLiteral("Bad file name or number");
    case ErrFileNotFound:
        return QStringLiteral("File not found");
    case ErrDeviceIO:
        return QStringLiteral("Device I/O error");
    case ErrInputPastEndOfFile:
        return QStringLiteral("Input past end of file");
    case ErrBadRecordNumber:
        return QStringLiteral("Bad record number");
    case ErrPermissionDenied:
        return QStringLiteral("Permission denied");
    case ErrPathFileAccess:
        return QStringLiteral("Path/File access error");
    }
    // Any number without a case ends here, for example 5, so the result is never empty and an
    // unknown number does not raise.
    return QStringLiteral("Application-defined or object-defined error");
}

} // namespace vellacort
