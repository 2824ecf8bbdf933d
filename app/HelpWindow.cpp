#include "app/HelpWindow.h"

#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

#include "app/Artwork.h"
#include "errors/ScreenFit.h"

// Outside any namespace, as the resource initialiser requires; the resources live in a
// static library, where nothing else would pull them in.
static void InitHelpResources() { Q_INIT_RESOURCE(quorvex); }

CHelpWindow::CHelpWindow(QWidget* pParent) : QMainWindow(pParent, Qt::Window)
{
    InitHelpResources();
    setWindowTitle(tr("Quorvex 帮助"));
    KeepOnScreen(this);
    // Escape closes it, as it closes a dialog.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    setWindowIcon(AppIcon());
    m_pBrowser = new QTextBrowser(this);
    m_pBrowser->setOpenExternalLinks(false);
    setCentralWidget(m_pBrowser);
    resize(640, 560);
}

void CHelpWindow::ShowTopic(const QString& strTopic)
{
    QUrl url(tr("qrc:/help/quorvex.html", "the help page in the interface's language"));
    if (!strTopic.isEmpty())
        url.setFragment(strTopic);
    m_pBrowser->setSource(url);
    show();
    raise();
    activateWindow();
}
