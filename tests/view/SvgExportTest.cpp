// The results area exported as SVG and drawn by rsvg-convert as a viewer would: with this
// machine's fonts, and with DejaVu alone, as on a machine without the window's fonts. Every
// text must land inside its box, whatever the font.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/BenchDoc.h"
#include "platform/Drives.h"
#include "platform/OsVersion.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempDir.h"
#include "view/BenchView.h"
#include "view/Resource.h"

namespace {

constexpr int ZOOM = 2;

// Ink: the black of the texts, not the window's grey, the grid's blue or the bars.
bool IsInk(QRgb rgb) { return qRed(rgb) < 110 && qGreen(rgb) < 110 && qBlue(rgb) < 110; }

class SvgExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedPlatform = g_osvi.dwPlatformId;
        g_osvi.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
        qputenv("QUORVEX_DRIVES", QByteArray("c=") + m_dir.Path().c_str());
        DriveTable::Reload();
        m_doc.OnNewDocument();
        // Fifteen sizes, every number of the table seven digits wide (units of 1024 bytes per
        // second), the axis up to "5000".
        m_doc.m_wXferFrom = 1;
        m_doc.m_wRateCount = 30;
        for (int i = 0; i < 30; ++i)
            m_doc.m_dwRate[i] = 3999000000u - uint32_t(i) * 98765432u;
        m_doc.m_dwMaxRate = m_doc.m_dwRate[0];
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

    // The control's box in the exported picture, in the rendering's pixels.
    QRect Box(int nID) const
    {
        const QRect rc = m_pView->control(nID)->geometry().translated(-m_pView->control(IDC_RESULTS_GROUP)->pos());
        return QRect(rc.topLeft() * ZOOM, rc.size() * ZOOM);
    }

    // The SVG drawn by rsvg-convert; strFontConfig, when given, is the only font configuration.
    QImage Render(const QString& strSvg, const QString& strFontConfig) const
    {
        QProcess rsvg;
        if (!strFontConfig.isEmpty()) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("FONTCONFIG_FILE", strFontConfig);
            rsvg.setProcessEnvironment(environment);
        }
        const QString strPng = strSvg + ".png";
        rsvg.start("rsvg-convert", {"-z", QString::number(ZOOM), "-o", strPng, strSvg});
        EXPECT_TRUE(rsvg.waitForFinished(30000));
        EXPECT_EQ(rsvg.exitCode(), 0) << rsvg.readAllStandardError().toStdString();
        return QImage(strPng).convertToFormat(QImage::Format_RGB32);
    }

    // Every ink pixel of the band (rows nTop to nBottom, columns outside the excluded range) lies
    // in one of the boxes, and every box whose control shows a text has ink.
    static void ExpectInkInBoxes(const QImage& image, int nTop, int nBottom, std::pair<int, int> excluded,
                                 const std::vector<std::pair<QRect, QString>>& aBoxes)
    {
        std::vector<int> aInk(aBoxes.size());
        int nStray = 0;
        QString strStray;
        for (int y = nTop; y < nBottom; ++y)
            for (int x = 0; x < image.width(); ++x) {
                if ((x >= excluded.first && x <= excluded.second) || !IsInk(image.pixel(x, y)))
                    continue;
                bool bInside = false;
                for (size_t b = 0; b < aBoxes.size(); ++b)
                    if (x >= aBoxes[b].first.left() && x <= aBoxes[b].first.right()) {
                        ++aInk[b];
                        bInside = true;
                    }
                if (!bInside && nStray++ == 0)
                    strStray = QStringLiteral("(%1, %2)").arg(x).arg(y);
            }
        EXPECT_EQ(nStray, 0) << "ink outside every box, first at " << strStray.toStdString();
        for (size_t b = 0; b < aBoxes.size(); ++b)
            EXPECT_TRUE(aBoxes[b].second.isEmpty() || aInk[b] > 0) << "no ink for " << aBoxes[b].second.toStdString();
    }

    TempDir m_dir;
    CBenchDoc m_doc;
    std::unique_ptr<CBenchView> m_pView;
    MessageRecorder m_messages;
    uint32_t m_savedPlatform = 0;
};

TEST_F(SvgExportTest, EveryNumberLiesInsideItsBoxInAnyFont)
{
    const QString strSvg = QString::fromStdString(m_dir.File("chart.svg"));
    QFile file(strSvg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(m_pView->ExportBytes("svg", m_doc));
    file.close();
    ASSERT_EQ(m_pView->GetDlgItemText(IDC_WRITE_RATE_FIRST).size(), 7);
    ASSERT_EQ(m_pView->GetDlgItemText(IDC_AXIS_FIRST + 10), "5000");

    // Each family list ends in a generic family, so that no viewer falls back to its default
    // serif; the texts of the table are there.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader svg(&file);
    QStringList aTexts;
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString strFamilies = svg.attributes().value("font-family").toString();
        if (!strFamilies.isEmpty()) {
            EXPECT_TRUE(QStringList({"serif", "sans-serif", "monospace"}).contains(strFamilies.section(',', -1).trimmed()))
                << strFamilies.toStdString();
        }
        if (svg.name() == QLatin1String("text"))
            aTexts << svg.readElementText();
    }
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    EXPECT_TRUE(aTexts.contains(m_pView->GetDlgItemText(IDC_READ_RATE_FIRST + 14))) << aTexts.join('|').toStdString();

    TempDir fonts;
    QFile config(QString::fromStdString(fonts.File("fonts.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(("<?xml version=\"1.0\"?><fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>" +
                  fonts.Path() +
                  "</cachedir><alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>"
                  "</fontconfig>")
                     .c_str());
    config.close();
    ASSERT_TRUE(QFile::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));

    for (const auto& [pszFonts, strFontConfig] : {std::pair{"this machine's fonts", QString()},
                                                  std::pair{"DejaVu alone", config.fileName()}}) {
        SCOPED_TRACE(pszFonts);
        const QImage image = Render(strSvg, strFontConfig);
        ASSERT_FALSE(image.isNull());
        const QRect rcChart = Box(IDC_CHART);
        // Each row: its size label left of the chart, its two numbers right of it.
        for (int r = 0; r < CHART_ROWS; ++r) {
            SCOPED_TRACE(testing::Message() << "row " << r);
            const QRect rcRow = Box(IDC_WRITE_RATE_FIRST + r);
            std::vector<std::pair<QRect, QString>> aBoxes;
            for (const int nID : {IDC_ROW_LABEL_FIRST + r, IDC_WRITE_RATE_FIRST + r, IDC_READ_RATE_FIRST + r})
                aBoxes.emplace_back(Box(nID), m_pView->GetDlgItemText(nID));
            // The frame's line is drawn across its edge.
            ExpectInkInBoxes(image, rcRow.top(), rcRow.bottom(), {rcChart.left() - ZOOM, rcChart.right() + ZOOM}, aBoxes);
        }
        // The axis: eleven labels, each within its own box.
        std::vector<std::pair<QRect, QString>> aAxis;
        for (int k = 0; k <= 10; ++k)
            aAxis.emplace_back(Box(IDC_AXIS_FIRST + k), m_pView->GetDlgItemText(IDC_AXIS_FIRST + k));
        const QRect rcAxis = Box(IDC_AXIS_FIRST);
        ExpectInkInBoxes(image, rcAxis.top(), rcAxis.bottom(), {-1, -1}, aAxis);
    }
}

}  // namespace
