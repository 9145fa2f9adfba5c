/*
 * Raises SIGTERM then SIGINT and checks that TerminationSignals emits Received for each, in that
 * order, on the event loop; the second wait is skipped when both already arrived.
 */
#include "platform/terminationsignals.h"

#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

using quarrix::platform::TerminationSignals;

TEST(TerminationSignals, DeliversTermAndIntOnTheEventLoop)
{
    TerminationSignals termination;
    QSignalSpy received(&termination, &TerminationSignals::Received);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_TRUE(received.wait(5000));
    ASSERT_EQ(std::raise(SIGINT), 0);
    ASSERT_TRUE(received.size() == 2 || received.wait(5000));
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0][0].toInt(), SIGTERM);
    EXPECT_EQ(received[1][0].toInt(), SIGINT);
}
