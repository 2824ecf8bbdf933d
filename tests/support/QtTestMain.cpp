#include <QApplication>
#include <gtest/gtest.h>

#include "tests/support/SkipReport.h"

// Window tests run on Qt's offscreen platform, with the screen that ctest may give it, and one
// application object.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RunTestsReportingSkips();
}
