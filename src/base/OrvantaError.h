#pragma once

#include <QString>
#include <stdexcept>

// The one family of exceptions of the program. Core code throws these; windows and the
// command-line tool catch them where they meet the user and show message().
class OrvantaError : public std::runtime_error
{
public:
    explicit OrvantaError(const QString &message, const QString &subject = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_subject(subject)
    {}

    // The text for the user, complete and ready to show.
    const QString &message() const { return m_message; }
    // The file, folder or node the error is about (may be empty).
    const QString &subject() const { return m_subject; }

private:
    QString m_message;
    QString m_subject;
};

// A file or folder could not be read or written.
class FileError : public OrvantaError
{
public:
    using OrvantaError::OrvantaError;
};

// Stored data (a table, an archive, an instrument file) is not in the expected form.
class FormatError : public OrvantaError
{
public:
    using OrvantaError::OrvantaError;
};

// A database operation failed.
class DatabaseError : public OrvantaError
{
public:
    using OrvantaError::OrvantaError;
};

// The instrument link failed (time-out, CRC, protocol).
class DeviceError : public OrvantaError
{
public:
    using OrvantaError::OrvantaError;
};

// The user stopped a long operation; callers end quietly.
class OperationCancelled : public OrvantaError
{
public:
    OperationCancelled() : OrvantaError(QStringLiteral("Operation cancelled")) {}
};
