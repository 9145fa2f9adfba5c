#pragma once

#include <QByteArrayView>

namespace quarrix::platform {

enum class StandardStream
{
    Input,
    Output,
    Error
};

/// Whether the stream is connected to a terminal.
bool IsTerminal(StandardStream stream);

/// Writes all bytes to the stream; false when the stream is closed or full.
bool WriteAll(StandardStream stream, QByteArrayView bytes);

} // namespace quarrix::platform
