#pragma once

#include <QMetaType>
#include <QtGlobal>

namespace quarrix {

/// A currency amount: a 64-bit count of ten-thousandths, a variant kind of its own for
/// the settings store (which keeps it as its eight bytes).
struct TCurrency
{
    qint64 tenThousandths = 0;
};

} // namespace quarrix

Q_DECLARE_METATYPE(quarrix::TCurrency)
