#pragma once

#include <QString>
#include <stdexcept>

namespace quarrix {

/// An error of the registry layer itself: a database that cannot be opened or is busy
/// beyond the wait time, a write through a key opened without the right to write, a
/// value read with the wrong type.
class ERegistryException : public std::runtime_error
{
public:
    explicit ERegistryException(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}

    QString Message() const { return m_message; }

private:
    QString m_message;
};

} // namespace quarrix
