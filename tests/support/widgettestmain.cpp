#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Widget test programs need a QApplication; like every test program they run with
// their own settings and state folders. They run headless unless a platform is chosen, also when
// the test list is read at build time.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir configHome;
    qputenv("QUARRIX_CONFIG_HOME", configHome.path().toLocal8Bit());
    QTemporaryDir stateHome;
    qputenv("QUARRIX_STATE_HOME", stateHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
