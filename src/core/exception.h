#pragma once

#include <QString>
#include <stdexcept>

namespace quarrix {

/// Base of the program's own exception classes: a message text and nothing else.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}

    QString Message() const { return m_message; }

private:
    QString m_message;
};

} // namespace quarrix
