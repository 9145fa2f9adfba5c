#pragma once

#include "update/kelappupdate.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace quarrix::test {

/// Starts a check and runs the event loop until it has finished.
inline TUpdateCheckResult RunCheck(TKelAppUpdate &checker, bool silent = false)
{
    std::optional<TUpdateCheckResult> result;
    QEventLoop loop;
    QObject::connect(&checker, &TKelAppUpdate::Finished, &loop,
                     [&](const TUpdateCheckResult &finished) {
                         result = finished;
                         loop.quit();
                     });
    EXPECT_TRUE(checker.Execute(silent));
    // A guard against a check that never ends, not a wait for the answer.
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(result.has_value()) << "the check did not finish";
    return result.value_or(TUpdateCheckResult{});
}

} // namespace quarrix::test
