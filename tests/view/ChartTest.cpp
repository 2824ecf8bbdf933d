// The results chart and table: pixels of the rendered form, the full scale and its labels,
// and the scale dialog.
#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTableWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "document/BenchDoc.h"
#include "document/ResultExport.h"
#include "engine/RunProgress.h"
#include "history/Comparison.h"
#include "history/RunEntry.h"
#include "platform/Drives.h"
#include "platform/OsVersion.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/FastFigures.h"
#include "tests/support/TempDir.h"
#include "view/BenchView.h"
#include "view/DetailsDlg.h"
#include "view/Resource.h"
#include "view/ScaleDlg.h"

namespace {

// The tests compare rendered pixels for equality with these: red for write bars, green for read
// bars, blue for grid lines.
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 128, 0);
const QRgb kBlue = qRgb(0, 0, 255);

// Works on a view without a window in most tests: grab() paints the form into an image, and the
// view's own layout tells where to look in it. The document is filled by hand, so no benchmark has
// to run.
class ChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Windows 9x skips adapter discovery, which these tests do not need.
        m_savedPlatform = g_osvi.dwPlatformId;
        g_osvi.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
        // Drive c becomes the temporary directory. The drive table is reloaded after each change
        // of the variable, here and in TearDown().
        qputenv("QUORVEX_DRIVES", QByteArray("c=") + m_dir.Path().c_str());
        DriveTable::Reload();
        m_doc.OnNewDocument();
        m_pView = std::make_unique<CBenchView>(&m_doc);
        m_pView->OnInitialUpdate();
    }
    void TearDown() override
    {
        m_pView.reset();
        g_osvi.dwPlatformId = m_savedPlatform;
        qunsetenv("QUORVEX_DRIVES");
        DriveTable::Reload();
    }

    // Stores the rates as a finished run would and shows them as an opened document would.
    void LoadResults(uint16_t wXferFrom, const std::vector<uint32_t>& aRates)
    {
        m_doc.m_wXferFrom = wXferFrom;
        m_doc.m_wRateCount = uint16_t(aRates.size());
        // The document keeps the largest rate in a field of its own, so it has to be filled along
        // with the rates.
        m_doc.m_dwMaxRate = 0;
        for (size_t i = 0; i < aRates.size(); ++i) {
            m_doc.m_dwRate[i] = aRates[i];
            m_doc.m_dwMaxRate = std::max(m_doc.m_dwMaxRate, aRates[i]);
        }
        m_pView->OnUpdate();
    }

    QImage Grab() const { return m_pView->grab().toImage(); }
    QString Text(int nID) const { return m_pView->GetDlgItemText(nID); }
    QStringList AxisLabels() const
    {
        QStringList labels;
        for (int k = 0; k <= 10; ++k)
            labels << Text(IDC_AXIS_FIRST + k);
        return labels;
    }
    const CHART_LAYOUT& Layout() const { return m_pView->m_Layout; }

    // The middle line of bar i (write bars even, read bars odd).
    static int BarMidY(const CHART_LAYOUT& l, int i)
    {
        // Bar 3, for example, is the read bar of row 1: one fourteenth of cyRows below yFirstBar,
        // then down by cyReadOffset and half a bar. Multiplying before dividing keeps rounding
        // errors from adding up over the rows.
        return l.yFirstBar + (l.cyRows * (i / 2)) / 14 + (i & 1) * l.cyReadOffset + l.cyBar / 2;
    }
    // One past the last pixel of colour c in the run that starts just inside the frame.
    static int RunEnd(const QImage& img, int x, int y, QRgb c)
    {
        // If the first pixel already has another colour, x comes back unchanged, which is how a
        // missing bar reads.
        while (x < img.width() && img.pixel(x, y) == c)
            ++x;
        return x;
    }
    int BarMidY(int i) const { return BarMidY(Layout(), i); }
    int BarEnd(const QImage& img, int i) const
    {
        // The scan starts one pixel inside the left border. The result is one past the bar's last
        // pixel, the same form as x + cx * rate / scale.
        return RunEnd(img, Layout().x + 1, BarMidY(i), (i & 1) ? kGreen : kRed);
    }

    TempDir m_dir;
    CBenchDoc m_doc;
    std::unique_ptr<CBenchView> m_pView;
    MessageRecorder m_messages;
    uint32_t m_savedPlatform = 0;
};

TEST_F(ChartTest, EmptyDocumentShowsWhiteChartNineGridLinesAndBlankTable)
{
    const CHART_LAYOUT& l = Layout();
    // A collapsed layout would leave the pixel checks below with nothing to look at.
    ASSERT_GT(l.cx, 100);
    ASSERT_GT(l.cyBar, 0);
    const QImage img = Grab();

    // Along a line through the chart only the nine grid lines are not white.
    const int y = l.y + l.cy / 2;
    // Holds offsets from the chart's left edge, so they compare directly with k * cx / 10.
    std::vector<int> aBlue;
    for (int x = l.x + 1; x < l.x + l.cx - 1; ++x) {
        const QRgb c = img.pixel(x, y);
        if (c == kBlue)
            aBlue.push_back(x - l.x);
        else
            EXPECT_EQ(c, kWhite) << "x " << x;
    }
    std::vector<int> aExpected;
    // Each line is placed from the full width and cut down: a cx of 333 gives 33, 66, 99, 133 and
    // so on, not multiples of 33.
    for (int k = 1; k <= 9; ++k)
        aExpected.push_back(k * l.cx / 10);
    EXPECT_EQ(aBlue, aExpected);
    // The grid stops inside the border.
    EXPECT_EQ(img.pixel(l.x + l.cx / 10, l.y + 1), kBlue);
    EXPECT_EQ(img.pixel(l.x + l.cx / 10, l.y + l.cy - 2), kBlue);
    // The topmost row belongs to the frame, so the grid line must not show there.
    EXPECT_NE(img.pixel(l.x + l.cx / 10, l.y), kBlue);

    EXPECT_EQ(AxisLabels(), QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    for (int r = 0; r < CHART_ROWS; ++r)
        for (int nID : {IDC_ROW_LABEL_FIRST + r, IDC_WRITE_RATE_FIRST + r, IDC_READ_RATE_FIRST + r})
            EXPECT_EQ(Text(nID), "") << nID;

    // The legend swatches beside the captions.
    EXPECT_EQ(img.pixel(m_pView->m_rcWriteKey.center()), kRed);
    EXPECT_EQ(img.pixel(m_pView->m_rcReadKey.center()), kGreen);
}

TEST_F(ChartTest, ResultsFrom4KbTo64KbFillFiveRowsWithBarsToScale)
{
    // Largest rate 10,000,000 keeps the full scale at 10,000,000.
    const std::vector<uint32_t> aRates = {7500000, 10000000, 1000000, 2500000, 5000000,
                                          4000000, 3000000, 100,     2000000, 9999999};
    // The rates alternate between write and read, so ten of them fill five rows, and the transfer
    // size doubles from row to row.
    LoadResults(8, aRates);   // 4 KB is eight 512-byte units
    EXPECT_EQ(m_pView->m_dwFullScale, 10000000u);

    const QStringList sizes = {"4.0", "8.0", "16.0", "32.0", "64.0"};
    for (int r = 0; r < CHART_ROWS; ++r) {
        const bool bFilled = r < 5;
        EXPECT_EQ(Text(IDC_ROW_LABEL_FIRST + r), bFilled ? sizes[r] : "") << r;
        // An opened document shows units of 1024 bytes, cut down: 7,500,000 / 1024 gives 7324.
        EXPECT_EQ(Text(IDC_WRITE_RATE_FIRST + r), bFilled ? QString::number(aRates[2 * r] / 1024) : "") << r;
        EXPECT_EQ(Text(IDC_READ_RATE_FIRST + r), bFilled ? QString::number(aRates[2 * r + 1] / 1024) : "") << r;
    }

    const QImage img = Grab();
    const CHART_LAYOUT& l = Layout();
    const int x = l.x;
    // Rates above 2,000,000 are scaled in thousands: 7,500,000 gives cx * 7500 / 10000.
    EXPECT_EQ(BarEnd(img, 0), x + l.cx * 7500 / 10000);
    // This rate is not above 2,000,000, so it is scaled in single bytes and gives exactly a tenth
    // of cx.
    EXPECT_EQ(BarEnd(img, 2), x + l.cx * 1000000 / 10000000);
    EXPECT_EQ(BarEnd(img, 3), x + l.cx * 2500 / 10000);
    // 9,999,999 is cut to 9999 thousands. For a cx of up to 10000 that ends at cx - 1, the same
    // place as a bar at full scale.
    EXPECT_EQ(BarEnd(img, 9), x + l.cx * 9999 / 10000);
    // 100 bytes per second rounds to no bar at all.
    EXPECT_EQ(img.pixel(x + 1, BarMidY(7)), kWhite);
    // The read bar follows the write bar directly; the rest of the row stays white.
    EXPECT_EQ(img.pixel(x + 2, l.yFirstBar + l.cyBar), kGreen);
    EXPECT_EQ(img.pixel(x + 2, l.yFirstBar + 2 * l.cyBar), kWhite);
    // Rows without results stay empty.
    EXPECT_EQ(img.pixel(x + 1, BarMidY(10)), kWhite);
}

TEST_F(ChartTest, BarAtFullScaleEndsAtTheFramesRightEdge)
{
    LoadResults(1, {10000000, 10000000});
    const QImage img = Grab();
    const CHART_LAYOUT& l = Layout();
    // The border takes the last column of cx, so a full bar shows up to nRight - 1 and nothing of
    // it may appear at nRight + 1.
    const int nRight = l.x + l.cx - 1;   // the frame's right border
    for (int i : {0, 1}) {
        const int y = BarMidY(i);
        EXPECT_EQ(img.pixel(nRight - 1, y), (i & 1) ? kGreen : kRed);
        EXPECT_NE(img.pixel(nRight + 1, y), (i & 1) ? kGreen : kRed);
    }
}

TEST_F(ChartTest, OddRateCountShowsTheLastWriteBarOnly)
{
    // Three rates are write and read of row 0 and the write of row 1, as when a run ends between
    // the two phases.
    LoadResults(1, {3000000, 4000000, 5000000});
    EXPECT_EQ(Text(IDC_ROW_LABEL_FIRST + 1), "1.0");
    EXPECT_EQ(Text(IDC_WRITE_RATE_FIRST + 1), QString::number(5000000 / 1024));
    // A started row shows "0" for the rate it lacks; rows without results are blank.
    EXPECT_EQ(Text(IDC_READ_RATE_FIRST + 1), "0");
    const QImage img = Grab();
    EXPECT_GT(BarEnd(img, 2), Layout().x + 1);
    // The first pixel of the read bar's line is white, so the rate left in the unused slot is not
    // drawn.
    EXPECT_EQ(img.pixel(Layout().x + 1, BarMidY(3)), kWhite);
}

// A file without full figures holds rates at 4294967295: they read as "at least", in the
// table and in the bar, which ends in a point instead of a square end.
TEST_F(ChartTest, HeldRatesOfAnOldFileReadAsAtLeastOnAFiveThousandMbScale)
{
    LoadResults(1, {4294967295u, 2225000000u});
    // 2,000,000,000 is too small, and the next scale, 5,000,000,000, no longer fits in 32 bits.
    EXPECT_EQ(m_pView->m_dwFullScale, 5000000000u);
    EXPECT_EQ(AxisLabels(),
              QStringList({"0", "500", "1000", "1500", "2000", "2500", "3000", "3500", "4000", "4500", "5000"}));
    // 4294967295 / 1024 is 4194303, and / 1048576 is 4095. Both are accepted because the unit
    // depends on whether the longer number fits its cell in the font at hand.
    EXPECT_TRUE(Text(IDC_WRITE_RATE_FIRST) == "≥4194303" || Text(IDC_WRITE_RATE_FIRST) == "≥4095")
        << Text(IDC_WRITE_RATE_FIRST).toStdString();
    EXPECT_EQ(Text(IDC_WRITE_UNIT), Text(IDC_WRITE_RATE_FIRST) == "≥4095" ? "MiB/秒" : "KiB/秒");
    EXPECT_FALSE(Text(IDC_READ_RATE_FIRST).startsWith("≥"));
    EXPECT_TRUE(m_pView->control(IDC_WRITE_RATE_FIRST)->toolTip().contains("≥4295.0 MB/秒"));

    const QImage img = Grab();
    const CHART_LAYOUT& l = Layout();
    // A held rate is scaled like a measured one: 4,294,967 of 5,000,000 thousands, about 86
    // percent of the width.
    const int nEnd = l.x + l.cx * 4294967 / 5000000;
    EXPECT_NEAR(BarEnd(img, 0), nEnd, 1);
    EXPECT_LT(BarEnd(img, 0), l.x + l.cx - 1);
    // Along the bar's top line the red has to stop more than a third of the bar's height before
    // the end on the middle line.
    const int nTopEnd = RunEnd(img, l.x + 1, BarMidY(0) - l.cyBar / 2, kRed);
    EXPECT_LT(nTopEnd, nEnd - l.cyBar / 3) << "the bar's end is pointed";
    // 2,225,000,000 is below the 32-bit maximum and so a true value; its bar ends at the same
    // column on its top and middle lines.
    EXPECT_EQ(RunEnd(img, l.x + 1, BarMidY(1) - l.cyBar / 2, kGreen), BarEnd(img, 1)) << "a measured bar ends square";
}

TEST_F(ChartTest, StoredRateAboveTheStoredLargestStaysInsideTheFrame)
{
    // A file whose largest rate understates its rates: the bar is capped at the frame.
    m_doc.m_wXferFrom = 1;
    m_doc.m_wRateCount = 1;
    m_doc.m_dwRate[0] = 40000000;
    // The scale for 1,000,000 would make this bar forty times as wide as the chart.
    m_doc.m_dwMaxRate = 1000000;
    m_pView->OnUpdate();
    const QImage img = Grab();
    const CHART_LAYOUT& l = Layout();
    EXPECT_EQ(img.pixel(l.x + l.cx - 2, BarMidY(0)), kRed);
    EXPECT_NE(img.pixel(l.x + l.cx, BarMidY(0)), kRed);
}

TEST_F(ChartTest, AutomaticScaleIsTheFirstEntryThatHoldsTheLargestRate)
{
    struct Case {
        uint32_t dwRate;
        uint64_t dwFullScale;
    } aCases[] = {
        {1, 500000},
        {500000, 500000},
        {500001, 1000000},
        {5000000, 5000000},
        {5000001, 10000000},
        {10000000, 10000000},
        {2000000000, 2000000000},
        {2000000001, 5000000000},
    };
    // The steps are tried on both sides: 500,000 still fits its own entry, while 500,001 goes on
    // to 1,000,000.
    for (const Case& c : aCases) {
        // Reset for each case, so that a larger rate from an earlier case cannot hold the scale
        // up.
        m_doc.m_dwMaxRate = 0;
        m_pView->UpdateMaxRate(c.dwRate);
        EXPECT_EQ(m_pView->m_dwFullScale, c.dwFullScale) << c.dwRate;
        EXPECT_EQ(m_doc.m_dwMaxRate, c.dwRate);
    }
    // Between resets the scale only grows.
    m_pView->UpdateMaxRate(3000000);
    // 3,000,000 is less than the 2,000,000,001 of the last case, so the scale stays.
    EXPECT_EQ(m_pView->m_dwFullScale, 5000000000u);
}

TEST_F(ChartTest, AxisLabelsForEveryFullScale)
{
    struct Case {
        uint64_t dwFullScale;
        const char* pszFirstStep;
        const char* pszMiddle;
        const char* pszLast;
    } aCases[] = {
        {500000, "0.05", "0.25", "0.50"},
        {1000000, "0.1", "0.5", "1.0"},
        {2000000, "0.2", "1.0", "2.0"},
        {5000000, "0.5", "2.5", "5.0"},
        {10000000, "1", "5", "10"},
        {20000000, "2", "10", "20"},
        {50000000, "5", "25", "50"},
        {100000000, "10", "50", "100"},
        {200000000, "20", "100", "200"},
        {500000000, "50", "250", "500"},
        {1000000000, "100", "500", "1000"},
        {2000000000, "200", "1000", "2000"},
    };
    for (const Case& c : aCases) {
        m_pView->SetFullScale(c.dwFullScale);
        const QStringList labels = AxisLabels();
        // The zero has as many decimals as its neighbours: two at 500,000, one below 10,000,000
        // and none from there on.
        const char* pszZero = c.dwFullScale == 500000 ? "0.00" : c.dwFullScale < 10000000 ? "0.0" : "0";
        EXPECT_EQ(labels[0], pszZero) << c.dwFullScale;
        // Labels 1, 5 and 10 stand for a tenth, a half and the whole of the scale.
        EXPECT_EQ(labels[1], c.pszFirstStep) << c.dwFullScale;
        EXPECT_EQ(labels[5], c.pszMiddle) << c.dwFullScale;
        EXPECT_EQ(labels[10], c.pszLast) << c.dwFullScale;
    }
}

TEST_F(ChartTest, ScaleDialogChoices)
{
    LoadResults(1, {1500000, 1000000});
    ASSERT_EQ(m_pView->m_dwFullScale, 2000000u);

    // Neither a list index nor Qt's -1 for no selection, so a dialog that never opened would be
    // noticed.
    int nShownIndex = -2;
    int nPick = 0;
    // Replaces the dialog's modal wait. The callback notes the entry that was preselected, picks
    // nPick and clicks OK; as nPick is captured by reference, each step below sets it before
    // opening the dialog.
    CScaleDlg::SetModalLoop([&](CScaleDlg& dlg) {
        nShownIndex = dlg.ScaleList()->currentIndex();
        dlg.ScaleList()->setCurrentIndex(nPick);
        dlg.OkButton()->click();
        return dlg.result();
    });

    // "1.0" is too small for 1,500,000: a message and no change.
    nPick = 2;
    m_doc.SetModifiedFlag(false);
    m_pView->OnScaleFactor();
    EXPECT_EQ(nShownIndex, 0);   // automatic
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"对显示的数据所选择的标度太小."});
    EXPECT_EQ(m_pView->m_dwFullScale, 2000000u);
    // The list has "自动" at index 0 and the scales after it, so m_nScaleIndex is the list index
    // less one: -1 for automatic, 3 for entry 4.
    EXPECT_EQ(m_pView->m_nScaleIndex, -1);
    // OK marks the document even when the chosen scale was refused.
    EXPECT_TRUE(m_doc.IsModified());

    // "5.0" sets 5,000,000 and its labels.
    nPick = 4;
    m_pView->OnScaleFactor();
    EXPECT_EQ(m_pView->m_dwFullScale, 5000000u);
    EXPECT_EQ(m_pView->m_nScaleIndex, 3);
    EXPECT_EQ(AxisLabels().first(), "0.0");
    EXPECT_EQ(AxisLabels().last(), "5.0");

    // OK with the choice unchanged still marks the document modified.
    nPick = 4;
    m_doc.SetModifiedFlag(false);
    m_pView->OnScaleFactor();
    // The dialog opens on the scale in force, here the one chosen in the step before.
    EXPECT_EQ(nShownIndex, 4);
    EXPECT_TRUE(m_doc.IsModified());

    // "自动" goes back to the scale of the largest rate.
    nPick = 0;
    m_pView->OnScaleFactor();
    // The largest rate is still 1,500,000, so automatic gives 2,000,000 again.
    EXPECT_EQ(m_pView->m_dwFullScale, 2000000u);
    EXPECT_EQ(m_pView->m_nScaleIndex, -1);
    EXPECT_EQ(m_doc.m_dwMaxRate, 1500000u);
    EXPECT_EQ(m_messages.m_aEntries.size(), 1u);

    // A new largest rate returns a chosen scale to automatic.
    nPick = 4;
    m_pView->OnScaleFactor();
    m_pView->UpdateMaxRate(6000000);
    // 6,000,000 does not fit the chosen 5,000,000, and the next entry is 10,000,000.
    EXPECT_EQ(m_pView->m_dwFullScale, 10000000u);
    EXPECT_EQ(m_pView->m_nScaleIndex, -1);

    // The callback refers to local variables of this test, so it must be removed before they go
    // out of scope.
    CScaleDlg::SetModalLoop({});
}

TEST_F(ChartTest, ScaleDialogCancelAppliesTheCurrentChoiceAgain)
{
    LoadResults(1, {1500000, 1000000});
    CScaleDlg::SetModalLoop([](CScaleDlg& dlg) {
        // Entry 9 is "200"; if Cancel applied it, the full scale would be 200,000,000.
        dlg.ScaleList()->setCurrentIndex(9);
        // The button is found by its object name, which is the control's ID written as a number.
        dlg.findChild<QPushButton*>(QString::number(IDCANCEL))->click();
        return dlg.result();
    });
    m_doc.SetModifiedFlag(false);
    m_pView->OnScaleFactor();
    CScaleDlg::SetModalLoop({});
    // The scale stays automatic at 2,000,000, and unlike OK, Cancel does not mark the document.
    EXPECT_EQ(m_pView->m_dwFullScale, 2000000u);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(ChartTest, NumbersAreThousandsDuringARunAndUnitsOf1024AfterOpening)
{
    m_doc.m_wXferFrom = 1;
    m_doc.m_wRateCount = 0;
    m_doc.m_dwMaxRate = 0;
    // The order is that of a run: the scale is raised to hold the new rate, the rate is stored,
    // then its bar is drawn by index.
    for (int i = 0; i < 2; ++i) {
        m_pView->UpdateMaxRate(51200000);
        m_doc.m_dwRate[m_doc.m_wRateCount++] = 51200000;
        m_pView->DrawRateBar(m_doc.m_wRateCount - 1, nullptr);
    }
    // 51,200,000 comes out even both ways: 51200 thousands here and 50000 units of 1024 after
    // OnUpdate().
    EXPECT_EQ(Text(IDC_WRITE_RATE_FIRST), "51200");
    EXPECT_EQ(Text(IDC_READ_RATE_FIRST), "51200");
    EXPECT_EQ(m_pView->m_dwFullScale, 100000000u);

    m_pView->OnUpdate();
    EXPECT_EQ(Text(IDC_WRITE_RATE_FIRST), "50000");
    EXPECT_EQ(Text(IDC_READ_RATE_FIRST), "50000");
    // A paint does not change the table's numbers.
    Grab();
    EXPECT_EQ(Text(IDC_WRITE_RATE_FIRST), "50000");
}

TEST_F(ChartTest, BarsDrawnDuringARunLandInPlaceWhenTheFormIsScrolled)
{
    QScrollArea area;
    // This test needs a view of its own, because the scroll area takes ownership of the widget it
    // is given.
    auto* pView = new CBenchView(&m_doc);
    area.setWidget(pView);
    pView->OnInitialUpdate();
    // Smaller than the form, so that both scroll bars have room to move.
    area.resize(400, 160);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    const CHART_LAYOUT& l = pView->m_Layout;
    area.horizontalScrollBar()->setValue(40);
    // Brings the first bars to the top of the visible part, so that they are on screen when drawn.
    area.verticalScrollBar()->setValue(l.yFirstBar - 10);
    QCoreApplication::processEvents();

    // As the run does it: the chart cleared, then one bar at a time.
    m_doc.m_wXferFrom = 1;
    m_doc.m_wRateCount = 0;
    m_doc.m_dwMaxRate = 0;
    pView->RedrawChart();
    // The first rate already takes the full scale to 10,000,000 and the last still fits it, so the
    // bars keep their widths while others are added.
    const uint32_t adwRates[] = {6000000, 9000000, 3000000, 10000000};
    for (uint32_t dwRate : adwRates) {
        pView->UpdateMaxRate(dwRate);
        m_doc.m_dwRate[m_doc.m_wRateCount++] = dwRate;
        pView->DrawRateBar(m_doc.m_wRateCount - 1, nullptr);
    }

    // What the screen shows, in the view's coordinates.
    const QImage screen = area.screen()->grabWindow(area.winId()).toImage();
    // The view's corner as seen from the scroll area; it is negative by the distance scrolled.
    const QPoint origin = pView->mapTo(&area, QPoint(0, 0));
    // Without a real shift in both directions the test would pass even if bars were drawn at
    // unscrolled positions.
    ASSERT_LT(origin.x(), 0);
    ASSERT_LT(origin.y(), 0);
    const auto at = [&](int x, int y) { return screen.pixel(origin.x() + x, origin.y() + y); };
    for (int i = 0; i < 4; ++i) {
        const QRgb c = (i & 1) ? kGreen : kRed;
        const int nEnd = l.x + l.cx * (adwRates[i] / 1000) / 10000;   // one past the bar
        const int y = BarMidY(l, i);
        // Two pixels back suits the full-scale bar too, whose column nEnd - 1 is taken by the
        // frame's border.
        EXPECT_EQ(at(nEnd - 2, y), c) << i;
        if (i == 3)
            EXPECT_EQ(at(nEnd - 1, y), qRgb(0, 0, 0));   // full scale reaches the frame's border
        else
            EXPECT_EQ(at(nEnd + 1, y), kWhite) << i;
    }
}

} // namespace

namespace {

// A cell's number times the unit under its column: what the table says the rate is.
uint64_t CellRate(const QString& strCell, const QString& strUnit)
{
    // An "i" marks the binary units. "57" under "MiB/秒" gives 57 * 1024 * 1024 = 59,768,832, while
    // "51" under "MB/秒" gives 51,000,000.
    const uint64_t qwBase = strUnit.contains("i") ? 1024 : 1000;
    const int nPower = strUnit.startsWith("K") ? 1 : strUnit.startsWith("M") ? 2 : 3;
    uint64_t qwUnit = 1;
    for (int k = 0; k < nPower; ++k)
        qwUnit *= qwBase;
    return strCell.toULongLong() * qwUnit;
}

} // namespace

// With full figures the table and the chart show true rates past 4 GB/s: a column that no
// longer fits in its unit switches to a larger one as a whole, and says so under it.
TEST_F(ChartTest, FullFiguresShowTrueRatesPastThirtyTwoBits)
{
    // Write and read of the first size, then write and read of the second; the last two are beyond
    // 32 bits.
    const uint64_t aqwRates[] = {51200000, 60000000, 9000000000, 20000000000};
    m_doc.m_wXferFrom = 8192;   // 4096 KB and 8192 KB
    m_doc.m_wRateCount = 4;
    m_doc.m_bFigures = true;
    for (int i = 0; i < 4; ++i) {
        m_doc.m_aFigures[i].dwHundredths = 400;
        // Four times the rate over 400 hundredths of a second, so the figures give back exactly
        // the rate in the table.
        m_doc.m_aFigures[i].qwBytes = aqwRates[i] * 4;
        m_doc.m_aFigures[i].qwRequests = 1000;
        // The 32-bit field can hold the first two rates; the other two are kept at its maximum.
        m_doc.m_dwRate[i] = HeldRate(aqwRates[i]);
    }
    m_doc.m_dwMaxRate = UINT32_MAX;
    m_pView->OnUpdate();

    // m_dwMaxRate stands at the 32-bit maximum, which would give 5,000,000,000, so the scale has
    // to come from the figures.
    EXPECT_EQ(m_pView->m_dwFullScale, 20000000000u);
    EXPECT_EQ(AxisLabels(), QStringList({"0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20"}));
    EXPECT_EQ(Text(IDC_AXIS_CAPTION), "传输速率 - GB / 秒");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QString strCell = Text(((i & 1) ? IDC_READ_RATE_FIRST : IDC_WRITE_RATE_FIRST) + i / 2);
        const QString strUnit = Text((i & 1) ? IDC_READ_UNIT : IDC_WRITE_UNIT);
        EXPECT_FALSE(strCell.startsWith("≥"));
        const uint64_t qwShown = CellRate(strCell, strUnit);
        // Numbers are cut down, so a cell may show less than the rate but never more.
        EXPECT_LE(qwShown, aqwRates[i]);
        // Bounds what cutting may lose: one percent and one MiB, which covers a cell counted in
        // MiB.
        EXPECT_GT(qwShown * 1.01 + 1048576, aqwRates[i]) << strCell.toStdString() << " " << strUnit.toStdString();
        const QLabel* pCell = m_pView->findChild<QLabel*>(QString::number(((i & 1) ? IDC_READ_RATE_FIRST : IDC_WRITE_RATE_FIRST) + i / 2));
        EXPECT_LE(pCell->fontMetrics().horizontalAdvance(strCell), pCell->contentsRect().width()) << "nothing is cut";
    }
    // 20,000,000,000 / 1024 is 19531250, eight digits; in MiB it is 19073.
    EXPECT_EQ(Text(IDC_READ_UNIT), "MiB/秒") << "20,000,000,000 has too many digits in KiB";
    // 60,000,000 would fit in KiB, yet it follows the wide rate below it: 60,000,000 / 1048576
    // gives 57.
    EXPECT_EQ(Text(IDC_READ_RATE_FIRST), "57") << "the whole column switches";
    // 1000 requests in 4 seconds make the 250 IOPS.
    EXPECT_TRUE(m_pView->control(IDC_READ_RATE_FIRST + 1)->toolTip().contains("读取 20000.0 MB/秒, 250 IOPS"));

    const QImage img = Grab();
    const CHART_LAYOUT& l = Layout();
    // The product is formed in 64 bits, since cx * 9,000,000 leaves the range of int from a cx of
    // 239 on.
    EXPECT_EQ(BarEnd(img, 2), l.x + int(uint64_t(l.cx) * 9000000 / 20000000));
    EXPECT_EQ(BarEnd(img, 3), l.x + l.cx - 1) << "the 20 GB/s bar reaches the frame's right border";

    // Saved without the figures the same numbers are the held 32-bit rates again.
    m_doc.m_bFigures = false;
    m_pView->OnUpdate();
    EXPECT_EQ(m_pView->m_dwFullScale, 5000000000u);
    // The second read rate is now known only as the 32-bit maximum, so it is marked as a lower
    // bound.
    EXPECT_TRUE(Text(IDC_READ_RATE_FIRST + 1).startsWith("≥"));
}

TEST_F(ChartTest, AutomaticAndChosenScalesGoOnToOneHundredGigabytes)
{
    // The first rate is one past the 32-bit range. The last, 300 GB/s, is beyond the list and
    // stays at its largest entry, 100 GB/s.
    const struct {
        uint64_t qwRate;
        uint64_t qwFullScale;
    } aCases[] = {
        {4294967296, 5000000000}, {5000000001, 10000000000}, {19000000000, 20000000000},
        {50000000000, 50000000000}, {99000000000, 100000000000}, {300000000000, 100000000000},
    };
    for (const auto& c : aCases) {
        m_doc.m_dwMaxRate = 0;
        m_pView->UpdateMaxRate(c.qwRate);
        EXPECT_EQ(m_pView->m_dwFullScale, c.qwFullScale) << c.qwRate;
        // The stored field stops at its maximum while the scale follows the full 64-bit rate.
        EXPECT_EQ(m_doc.m_dwMaxRate, UINT32_MAX);
    }
    EXPECT_EQ(AxisLabels().last(), "100");

    // Needed to come down from the 100 GB/s scale, which a smaller rate alone would not lower.
    m_doc.m_dwMaxRate = 0;
    m_pView->UpdateMaxRate(9000000000);
    QStringList items;
    int nPick = 0;
    CScaleDlg::SetModalLoop([&](CScaleDlg& dlg) {
        // Cleared at each opening, so that items holds one copy of the list although the dialog
        // opens twice.
        items.clear();
        for (int i = 0; i < dlg.ScaleList()->count(); ++i)
            items << dlg.ScaleList()->itemText(i);
        dlg.ScaleList()->setCurrentIndex(nPick);
        dlg.OkButton()->click();
        return dlg.result();
    });
    nPick = 13;   // "5000": too small for 9 GB/s
    m_pView->OnScaleFactor();
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"对显示的数据所选择的标度太小."});
    nPick = 17;   // "100000"
    m_pView->OnScaleFactor();
    CScaleDlg::SetModalLoop({});
    // The dialog lists its scales in MB throughout: "100000" is the scale whose axis ends at
    // "100", in GB.
    EXPECT_EQ(items.mid(9), QStringList({"200", "500", "1000", "2000", "5000", "10000", "20000", "50000", "100000"}));
    EXPECT_EQ(m_pView->m_dwFullScale, 100000000000u);
    EXPECT_EQ(AxisLabels(), QStringList({"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}));
}

// During a run the numbers are thousands; a rate too wide for its cell moves its whole
// column, the numbers drawn before included, to MB.
TEST_F(ChartTest, ColumnSwitchesUnitAsAWholeDuringARun)
{
    m_doc.m_wXferFrom = 1;
    m_doc.m_wRateCount = 0;
    m_doc.m_dwMaxRate = 0;
    m_doc.m_bFigures = true;
    const uint64_t aqwRates[] = {51200000, 51200000, 80000000000, 51200000};
    for (uint64_t qwRate : aqwRates) {
        // The count is still the index of the rate about to be added, so its figures are in place
        // before the scale and the bar are worked out.
        PhaseFigures& f = m_doc.m_aFigures[m_doc.m_wRateCount];
        f.qwBytes = qwRate;
        // One second, so that qwBytes is the rate itself.
        f.dwHundredths = 100;
        m_pView->UpdateMaxRate(qwRate);
        m_doc.m_dwRate[m_doc.m_wRateCount++] = HeldRate(qwRate);
        m_pView->DrawRateBar(m_doc.m_wRateCount - 1, nullptr);
        // Checked after the first pair, to show that the column began in KB and changed only with
        // the wide rate that follows.
        if (m_doc.m_wRateCount == 2) {
            EXPECT_EQ(Text(IDC_WRITE_RATE_FIRST), "51200");
            EXPECT_EQ(Text(IDC_WRITE_UNIT), "KB/秒");
        }
    }
    EXPECT_EQ(Text(IDC_WRITE_UNIT), "MB/秒");
    // The first row was drawn as 51200 and is rewritten by the later bar: 51,200,000 is 51 whole
    // MB.
    EXPECT_EQ(Text(IDC_WRITE_RATE_FIRST), "51");
    EXPECT_EQ(Text(IDC_WRITE_RATE_FIRST + 1), "80000");
    // Each column has its own unit; both read rates still fit in KB.
    EXPECT_EQ(Text(IDC_READ_UNIT), "KB/秒");
    EXPECT_EQ(Text(IDC_READ_RATE_FIRST + 1), "51200");
    // The smallest entry that holds 80,000,000,000 is 100,000,000,000.
    EXPECT_EQ(m_pView->m_dwFullScale, 100000000000u);
}

TEST_F(ChartTest, DetailsWindowListsEveryPhaseAndFollowsTheDocument)
{
    LoadFastRun(m_doc);
    // Keeps the bytes, requests and time of the read phase but sets its latency count to 0.
    m_doc.m_aFigures[1] = {46000000000, 5483, 400, 0, 0, 0, 0, 0, 0};   // no latencies recorded
    m_pView->OnUpdate();
    m_pView->OnViewDetails();

    CDetailsDlg* pDetails = m_pView->GetDetailsDlg();
    ASSERT_TRUE(pDetails && pDetails->isVisible());
    QTableWidget* pTable = pDetails->Table();
    ASSERT_EQ(pTable->rowCount(), 2);
    // Reads the cells afresh at each call, so the same lambda shows the table again after the
    // document has changed.
    const auto row = [pTable](int r) {
        QStringList cells;
        for (int c = 0; c < pTable->columnCount(); ++c)
            cells << pTable->item(r, c)->text();
        return cells;
    };
    // 36,000,000,000 bytes in 4 seconds read 9000.0 MB/s, and 4291 requests are 1072.75 per
    // second, rounded to 1073. Stored times are divided by 1000: 2,900,000 shows as 2900.0.
    EXPECT_EQ(row(0), QStringList({"8192.0", "写入", "9000.0", "1073", "2900.0", "2800.0", "5100.0", "7000.0", "9100.0", "1000"}));
    // With no latencies counted the five time columns are blank, not zero, while the rate and the
    // 1371 requests per second remain.
    EXPECT_EQ(row(1), QStringList({"8192.0", "读取", "11500.0", "1371", "", "", "", "", "", "0"}));
    EXPECT_TRUE(pDetails->Context()->text().contains("tmpfs, 无块设备, io_uring")) << pDetails->Context()->text().toStdString();

    // An old file's rates: held, marked, and nothing else known.
    m_doc.m_bFigures = false;
    // The window stays open; updating the view is enough to refresh it.
    m_pView->OnUpdate();
    // 4294967295 bytes per second round to 4295.0 MB. The request rate is blank because it comes
    // from the figures.
    EXPECT_EQ(row(0).mid(0, 4), QStringList({"8192.0", "写入", "≥4295.0", ""}));
    EXPECT_TRUE(pDetails->Context()->text().contains("32 位"));
}

namespace {

// What a reader shows of one transfer size: its write and read rate, none where it shows none.
struct SeenRow {
    uint64_t qwBytes;
    std::optional<uint64_t> qwWrite;
    std::optional<uint64_t> qwRead;
    bool operator==(const SeenRow&) const = default;
};

void PrintTo(const SeenRow& row, std::ostream* pOut)
{
    const auto rate = [](const std::optional<uint64_t>& qw) { return qw ? std::to_string(*qw) : std::string("-"); };
    *pOut << "{" << row.qwBytes << ": " << rate(row.qwWrite) << ", " << rate(row.qwRead) << "}";
}

uint64_t KbBytes(const QString& strKb) { return uint64_t(strKb.toDouble() * 1024); }
uint64_t MbRate(const QString& strMb) { return uint64_t(std::llround(strMb.toDouble() * 1e6)); }

// The rows of the results export's CSV: bs, then the write and the read bw_bytes.
std::vector<SeenRow> CsvRows(const QByteArray& csv)
{
    std::vector<SeenRow> rows;
    QList<QByteArray> lines = csv.split('\n');
    while (!lines.isEmpty() && !lines.takeFirst().startsWith("bs,")) {
    }
    for (const QByteArray& line : lines) {
        const QList<QByteArray> cells = line.trimmed().split(',');
        if (cells.size() < 9)
            continue;
        const auto rate = [](const QByteArray& cell) { return cell.isEmpty() ? std::nullopt : std::optional(cell.toULongLong()); };
        rows.push_back({cells[0].toULongLong(), rate(cells[1]), rate(cells[8])});
    }
    return rows;
}

std::vector<SeenRow> JsonRows(const QByteArray& json)
{
    std::vector<SeenRow> rows;
    for (const QJsonValue size : QJsonDocument::fromJson(json).object()["documents"][0]["results"].toArray()) {
        const auto rate = [&](const char* pszPhase) {
            const QJsonValue phase = size[pszPhase];
            return phase.isObject() ? std::optional(uint64_t(phase["bw_bytes"].toInteger())) : std::nullopt;
        };
        rows.push_back({uint64_t(size["bs"].toInteger()), rate("write"), rate("read")});
    }
    return rows;
}

}  // namespace

// A run cancelled in a read phase, one cancelled before any phase, and a damaged file whose
// rates run past the largest size: every reader shows the same sizes and rates. An entry just
// past the count, left there by an earlier pass, is no result for any of them; only the form's
// table shows it in a read cell whose read never came, as the table always has.
TEST_F(ChartTest, EveryReaderShowsTheSameSizesAndRates)
{
    constexpr uint32_t STALE = 409600000;
    const struct {
        const char* pszCase;
        uint16_t wXferFrom, wXferTo;
        std::vector<uint32_t> aRates;   // in the order measured; rates that are whole KiB and tenths of MB
        bool bFigures;
        std::vector<SeenRow> expected;
        const char* pszSummary;
    } aCases[] = {
        {"cancelled in the 8 KB read", 8, 128, {102400000, 204800000, 307200000}, true,
         {{4096, 102400000, 204800000}, {8192, 307200000, std::nullopt}},
         "4.0-64.0 KB, 写入 307.2 MB/s, 读取 204.8 MB/s"},
        {"cancelled before any phase", 8, 128, {}, false, {}, "4.0-64.0 KB, 写入 未测, 读取 未测"},
        {"rates past 8192 KB", 8192, 16384, {102400000, 204800000, 307200000, 409600000, 512000000, 614400000}, false,
         {{4194304, 102400000, 204800000}, {8388608, 307200000, 409600000}},
         "4096.0-8192.0 KB, 写入 307.2 MB/s, 读取 409.6 MB/s"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszCase);
        m_doc.OnNewDocument();
        m_doc.m_wXferFrom = c.wXferFrom;
        m_doc.m_wXferTo = c.wXferTo;
        m_doc.m_wRateCount = uint16_t(c.aRates.size());
        m_doc.m_bFigures = c.bFigures;
        std::vector<uint32_t> aStored = c.aRates;
        aStored.push_back(STALE);
        for (size_t i = 0; i < aStored.size(); ++i) {
            m_doc.m_dwRate[i] = aStored[i];
            m_doc.m_aFigures[i] = {.qwBytes = uint64_t(aStored[i]) * 4, .qwRequests = 1000, .dwHundredths = 400};
        }
        m_doc.m_dwMaxRate = c.aRates.empty() ? 0 : *std::max_element(c.aRates.begin(), c.aRates.end());
        m_doc.m_Context.strHost = "bench";
        m_pView->OnUpdate();
        m_pView->OnViewDetails();

        // The chart's bars, and the table's numbers in the unit under their column.
        const QImage img = Grab();
        const auto bar = [&](int i) { return img.pixel(Layout().x + 2, BarMidY(i)) == ((i & 1) ? kGreen : kRed); };
        const auto cell = [&](int nFirstID, int nUnitID, int r) { return CellRate(Text(nFirstID + r), Text(nUnitID)); };
        std::vector<SeenRow> chart;
        for (int r = 0; r < CHART_ROWS; ++r) {
            if (Text(IDC_ROW_LABEL_FIRST + r).isEmpty()) {
                EXPECT_FALSE(bar(2 * r) || bar(2 * r + 1)) << r;
                EXPECT_EQ((Text(IDC_WRITE_RATE_FIRST + r) + Text(IDC_READ_RATE_FIRST + r)).toStdString(), "") << r;
                continue;
            }
            SeenRow row{KbBytes(Text(IDC_ROW_LABEL_FIRST + r)), std::nullopt, std::nullopt};
            if (bar(2 * r))
                row.qwWrite = cell(IDC_WRITE_RATE_FIRST, IDC_WRITE_UNIT, r);
            if (bar(2 * r + 1))
                row.qwRead = cell(IDC_READ_RATE_FIRST, IDC_READ_UNIT, r);
            else
                EXPECT_EQ(cell(IDC_READ_RATE_FIRST, IDC_READ_UNIT, r), m_doc.m_dwRate[2 * r + 1]) << "the stored number";
            chart.push_back(row);
        }
        EXPECT_EQ(chart, c.expected) << "chart and table";

        std::vector<SeenRow> details;
        QTableWidget* pDetails = m_pView->GetDetailsDlg()->Table();
        for (int r = 0; r < pDetails->rowCount(); ++r) {
            const uint64_t qwBytes = KbBytes(pDetails->item(r, 0)->text());
            if (details.empty() || details.back().qwBytes != qwBytes)
                details.push_back({qwBytes, std::nullopt, std::nullopt});
            const bool bRead = pDetails->item(r, 1)->text() == "读取";
            (bRead ? details.back().qwRead : details.back().qwWrite) = MbRate(pDetails->item(r, 2)->text());
        }
        EXPECT_EQ(details, c.expected) << "details";

        const ExportedDocument exported{m_doc, "partial.bmk"};
        EXPECT_EQ(CsvRows(ResultsCsv(exported)), c.expected) << "CSV";
        EXPECT_EQ(JsonRows(ResultsJson({exported})), c.expected) << "JSON";

        std::vector<SeenRow> compared;
        for (const ComparedRun::Point& point : ComparedRun::FromRecord(m_doc, "partial.bmk").aPoints) {
            const std::optional<qint64> nRead = point.nRead;
            compared.push_back({uint64_t(point.nSize), uint64_t(point.nWrite), nRead ? std::optional(uint64_t(*nRead)) : std::nullopt});
        }
        EXPECT_EQ(compared, c.expected) << "comparison";

        // The history's entry: the sizes measured and the best of each phase.
        const RunEntry entry = RunEntry::FromDocument(m_doc, "/");
        qint64 nBestWrite = 0, nBestRead = 0;
        for (const SeenRow& row : c.expected) {
            nBestWrite = std::max(nBestWrite, qint64(row.qwWrite.value_or(0)));
            nBestRead = std::max(nBestRead, qint64(row.qwRead.value_or(0)));
        }
        EXPECT_EQ(entry.nXferFrom, c.expected.empty() ? 0 : qint64(c.expected.front().qwBytes));
        EXPECT_EQ(entry.nXferTo, c.expected.empty() ? 0 : qint64(c.expected.back().qwBytes));
        EXPECT_EQ(entry.nBestWrite, nBestWrite);
        EXPECT_EQ(entry.nBestRead, nBestRead);

        EXPECT_EQ(RunSummaryText(m_doc), c.pszSummary);
    }
}
