#pragma once

#include <QTest>
#include <functional>

namespace quarrix::test {

/// Runs the event loop until the condition holds or five seconds passed; returns whether
/// it holds. Widget tests wait with this instead of sleeping.
inline bool WaitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 5000);
}

} // namespace quarrix::test
