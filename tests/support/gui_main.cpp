#include "support/config_home.h"

#include <QApplication>
#include <gtest/gtest.h>

// Widget tests need one QApplication for the whole run.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Before anything can read the reader's settings.
    fidario::test::GiveEachTestItsConfigHome();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
