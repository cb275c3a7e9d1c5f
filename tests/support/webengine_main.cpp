#include "app/webengine_html_view.h"
#include "support/config_home.h"
#include "support/slow_scheme.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <unistd.h>

// The page scheme must be registered before the QApplication exists, so these tests bring
// their own main instead of the shared GUI one. So must the scheme of the tests' slow
// resources.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    fidario::WebEngineHtmlView::RegisterScheme();
    fidario::test::SlowScheme::Register();
    // Its pictures come slowly on purpose: the pages' policy lets them in.
    fidario::WebEngineHtmlView::AllowImagesFrom(QStringLiteral("lento"));
    // Before anything can read the reader's settings.
    fidario::test::GiveEachTestItsConfigHome();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
