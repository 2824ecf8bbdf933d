#include "errors/ScreenFit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {

// The start of a span of nLength inside [nFirst, nFirst + nRoom): as near nStart as it can be,
// and at nFirst where it is longer than the room.
int PlaceSpan(int nStart, int nLength, int nFirst, int nRoom)
{
    return std::max(nFirst, std::min(nStart, nFirst + nRoom - nLength));
}

QMargins FrameMargins(const QWidget* pWindow)
{
    const QRect rcFrame = pWindow->frameGeometry(), rcClient = pWindow->geometry();
    return {rcClient.left() - rcFrame.left(), rcClient.top() - rcFrame.top(), rcFrame.right() - rcClient.right(),
            rcFrame.bottom() - rcClient.bottom()};
}

class ShowFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Show)
            FitOnScreen(static_cast<QWidget*>(pWatched));
        return false;
    }
};

}  // namespace

QRect FitInside(const QRect& rcFrame, const QRect& rcAvailable)
{
    const QSize size = rcFrame.size().boundedTo(rcAvailable.size());
    return {PlaceSpan(rcFrame.x(), size.width(), rcAvailable.x(), rcAvailable.width()),
            PlaceSpan(rcFrame.y(), size.height(), rcAvailable.y(), rcAvailable.height()), size.width(), size.height()};
}

void FitOnScreen(QWidget* pWindow)
{
    const QScreen* pScreen = pWindow->screen();
    if (!pScreen)
        return;
    const QRect rcAvailable = pScreen->availableGeometry();
    // A frame not yet on the screen has no margins yet: those of the window it belongs to, if any.
    QMargins margins = FrameMargins(pWindow);
    if (margins.isNull() && pWindow->parentWidget())
        margins = FrameMargins(pWindow->parentWidget()->window());
    const QRect rcFrame(pWindow->pos(), pWindow->size().grownBy(margins));
    const QRect rcFit = FitInside(rcFrame, rcAvailable);
    if (rcFit == rcFrame)
        return;
    // The minimum size may keep it larger than asked.
    pWindow->resize(rcFit.size().shrunkBy(margins));
    const QSize frame = pWindow->size().grownBy(margins);
    pWindow->move(PlaceSpan(rcFit.x(), frame.width(), rcAvailable.x(), rcAvailable.width()),
                  PlaceSpan(rcFit.y(), frame.height(), rcAvailable.y(), rcAvailable.height()));
}

void KeepOnScreen(QWidget* pWindow) { pWindow->installEventFilter(new ShowFilter(pWindow)); }
