#pragma once

#include <cstdint>
#include <exception>
#include <QString>

namespace vellacort {

// The classic run-time error numbers that the file, list and arithmetic
// operations raise. The program tests 53 and 63 itself; the others are only
// shown and logged.
enum ErrorNumber : std::int16_t {
    ErrOverflow = 6,
    ErrBadFileNameOrNumber = 52,
    ErrFileNotFound = 53,
    ErrDeviceIO = 57,
    ErrInputPastEndOfFile = 62,
    ErrBadRecordNumber = 63,
    ErrPermissionDenied = 70,
    ErrPathFileAccess = 75,
};

QString errorDescription(int number);

// A trapped run-time error: its number and the description shown beside it.
class RuntimeError : public std::exception {
public:
    explicit RuntimeError(std::int16_t number)
        : m_number(number), m_description(errorDescription(number))
    {
    }
    RuntimeError(std::int16_t number, QString description)
        : m_number(number), m_description(std::move(description))
    {
    }
    // With the cause in plain words where the classic description hides it
    // ("no space left on the device" behind "Device I/O error").
    static RuntimeError withCause(std::int16_t number, QString cause)
    {
        RuntimeError e(number);
        e.m_cause = std::move(cause);
        return e;
    }

    std::int16_t number() const { return m_number; }
    // What the window shows and logs.
    const QString &description() const { return m_description; }
    // What the data tool says: the cause where one is known, else the
    // description.
    const QString &cause() const { return m_cause.isEmpty() ? m_description : m_cause; }
    const char *what() const noexcept override { return "vellacort run-time error"; }

private:
    std::int16_t m_number;
    QString m_description;
    QString m_cause;
};

} // namespace vellacort
