#pragma once

// How errors travel in this program: one rule for every layer.
//
// 1. Components throw. A failure of a component's own contract (the settings store,
//    the file finder, the launcher, the shortcut codec, the control-state texts) is an
//    exception of that component's class (ERegistryEnhanced, EKelFileFind, EConvertError,
//    ...), and every such class derives from quarrix::Exception below. A command (a
//    window handler, a quarrix-cli command) catches them at its edge and shows the
//    message; nothing below a command catches an exception only to drop it.
// 2. Operations whose failure is an ordinary outcome return it. Platform calls, file
//    operations of core and commands, and parsers of outside data return Outcome or
//    Result<T>, both [[nodiscard]], whose error text names the path and the operation
//    that failed ("copy a.txt to a.~txt: No space left on device"). Per-file failures
//    of a long command are counted and reported, never swallowed.
// 3. A failure that is deliberately of no consequence is dropped through IgnoreResult,
//    with the reason as its second argument, so every ignore is visible and explained.

#include <QString>
#include <optional>
#include <stdexcept>
#include <utility>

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

/// Success, or the text that tells the user what failed.
class [[nodiscard]] Outcome
{
public:
    static Outcome Success() { return Outcome(); }
    static Outcome Failure(QString errorText) { return Outcome(std::move(errorText)); }

    bool Succeeded() const { return !m_failed; }
    explicit operator bool() const { return !m_failed; }
    const QString &ErrorText() const { return m_errorText; }

private:
    Outcome() = default;
    explicit Outcome(QString errorText) : m_errorText(std::move(errorText)), m_failed(true) {}

    QString m_errorText;
    bool m_failed = false;
};

/// A value, or the text that tells the user why there is none.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result Failure(QString errorText)
    {
        Result result;
        result.m_errorText = std::move(errorText);
        return result;
    }

    bool Succeeded() const { return m_value.has_value(); }
    explicit operator bool() const { return m_value.has_value(); }
    const T &Value() const { return *m_value; }
    T &Value() { return *m_value; }
    T TakeValue() { return std::move(*m_value); }
    const QString &ErrorText() const { return m_errorText; }

private:
    Result() = default;

    std::optional<T> m_value;
    QString m_errorText;
};

/// Drops a result whose failure changes nothing for the caller; `why` says why, where
/// the call is, for the reader.
template <typename T> inline void IgnoreResult(T &&, [[maybe_unused]] const char *why) {}

} // namespace quarrix
