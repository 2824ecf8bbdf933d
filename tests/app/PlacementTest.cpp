// Every top-level window opens inside its screen's available area, shrunk to it where it is
// larger. ctest runs these twice: on the offscreen platform's own screen, and as
// app_tests_scale2 at QT_SCALE_FACTOR=2 on a screen of 2000 × 1000 pixels (1000 × 500 at that
// scale), where the main frame, the details, the help and the history are larger than the screen.
#include <QApplication>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "app/DocumentManager.h"
#include "app/HelpWindow.h"
#include "app/MainFrame.h"
#include "app/RecentFileList.h"
#include "errors/ErrorDlg.h"
#include "errors/ScreenFit.h"
#include "history/Comparison.h"
#include "tests/app/AppTestSupport.h"
#include "view/CompareView.h"
#include "view/DetailsDlg.h"
#include "view/HistoryWindow.h"
#include "view/Resource.h"
#include "view/StopDlg.h"

namespace {

TEST(ScreenFit, FitInsideMovesAndShrinksTheLeast)
{
    const QRect rcScreen(0, 0, 1000, 500);
    const struct {
        const char* pszName;
        QRect rcFrame;
        QRect expected;
    } cases[] = {
        {"inside stays", {100, 50, 400, 300}, {100, 50, 400, 300}},
        {"above the top comes down", {300, -154, 400, 300}, {300, 0, 400, 300}},
        {"past the right comes left", {800, 100, 400, 300}, {600, 100, 400, 300}},
        {"too high is shrunk to the screen", {300, -77, 464, 700}, {300, 0, 464, 500}},
        {"larger both ways fills it", {-50, -50, 1560, 1280}, {0, 0, 1000, 500}},
    };
    for (const auto& c : cases) {
        const QRect rc = FitInside(c.rcFrame, rcScreen);
        EXPECT_EQ(rc, c.expected) << c.pszName << ": " << rc.x() << "," << rc.y() << " " << rc.width() << "x"
                                  << rc.height();
    }
    // On a second screen to the right of the first.
    EXPECT_EQ(FitInside({900, 10, 300, 200}, {1000, 0, 800, 600}), QRect(1000, 10, 300, 200));
}

class Placement : public ::testing::Test {
protected:
    Placement() : m_recent(4), m_frame(m_recent)
    {
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(m_data.Path()));
        m_frame.Documents().NewDocument();
        m_frame.show();
        QApplication::processEvents();
    }
    ~Placement() override { qputenv("XDG_DATA_HOME", m_oldData); }

    // Where the window lies, when it does not lie inside its screen's available area.
    static std::string Outside(const QWidget* pWindow)
    {
        const QRect rc = pWindow->frameGeometry(), rcScreen = pWindow->screen()->availableGeometry();
        if (rcScreen.contains(rc))
            return {};
        return QStringLiteral("%1 at %2,%3 %4x%5 on %6x%7")
            .arg(pWindow->metaObject()->className())
            .arg(rc.x())
            .arg(rc.y())
            .arg(rc.width())
            .arg(rc.height())
            .arg(rcScreen.width())
            .arg(rcScreen.height())
            .toStdString();
    }
    // The same of the modal dialog that open shows, which is then closed.
    static std::string OutsideModal(const std::function<void()>& open)
    {
        std::string strOutside = "no dialog";
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!pDialog)
                return;
            timer.stop();
            strOutside = Outside(pDialog);
            pDialog->reject();
        });
        timer.start(10);
        open();
        return strOutside;
    }

    AppTestEnvironment m_env;
    TempDir m_data;
    const QByteArray m_oldData = qgetenv("XDG_DATA_HOME");
    CRecentFileList m_recent;
    CMainFrame m_frame;
};

TEST_F(Placement, EveryWindowOpensInsideTheScreen)
{
    // The run's tests are what a misplaced scale would pass unseen.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        ASSERT_EQ(m_frame.devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    EXPECT_EQ(Outside(&m_frame), "");
    // A frame that the screen holds smaller than the form scrolls it rather than cut it off.
    auto* pScroll = qobject_cast<QScrollArea*>(m_frame.centralWidget());
    ASSERT_NE(pScroll, nullptr);
    if (pScroll->viewport()->height() < m_frame.GetView()->height()) {
        EXPECT_TRUE(pScroll->verticalScrollBar()->isVisible());
    }

    m_frame.OnCommand(ID_VIEW_DETAILS);
    EXPECT_EQ(Outside(m_frame.GetView()->GetDetailsDlg()), "");
    m_frame.OnCommand(ID_HELP_FINDER);
    EXPECT_EQ(Outside(m_frame.HelpWindow()), "");
    EXPECT_EQ(Outside(m_frame.ShowHistory()), "");
    const QVector<ComparedRun::Point> points{{65536, 200000000, 300000000}};
    EXPECT_EQ(Outside(m_frame.CompareRuns({{QStringLiteral("a.bmk"), {}, {}, points},
                                           {QStringLiteral("b.bmk"), {}, {}, points}})),
              "");
    CErrorDlg errors(&m_frame);
    errors.show();
    EXPECT_EQ(Outside(&errors), "");

    EXPECT_EQ(OutsideModal([this] { m_frame.OnCommand(ID_APP_ABOUT); }), "");
    EXPECT_EQ(OutsideModal([this] { m_frame.OnCommand(ID_SCALE_FACTOR); }), "");
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        EXPECT_EQ(OutsideModal([this] { m_frame.OnCommand(ID_FILE_PRINT_PREVIEW); }), "");
    }
}

// The stop dialog sits on the view's top edge, which a frame moved up lifts off the screen.
TEST_F(Placement, TheStopDialogStaysOnTheScreen)
{
    m_frame.move(m_frame.x(), -m_frame.height() / 2);
    {
        CStopDlg dlg(m_frame.GetView());
        dlg.show();
        EXPECT_EQ(Outside(&dlg), "");
    }
    // Shown, the dialog posted the run's start to the view; the frame goes before it comes.
}

}  // namespace
