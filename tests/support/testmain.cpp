#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test program runs with its own settings and state folders, so no test ever
// reads or writes the settings or the file journal of the person running the suite.
int main(int argc, char **argv)
{
    QTemporaryDir configHome;
    qputenv("QUARRIX_CONFIG_HOME", configHome.path().toLocal8Bit());
    QTemporaryDir stateHome;
    qputenv("QUARRIX_STATE_HOME", stateHome.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
