/*
 * Fits stored window bounds to the screens. CutTo clamps a size into an available area. The
 * positioned variant keeps the position while some screen shows the window's centre, and otherwise
 * moves the window to the top-left of the area of the screen at the origin or the primary one.
 */
#include "platform/gui/screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <climits>

namespace {

QRect AvailableArea(const QPoint& at)
{
    const QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize CutTo(const QSize& size, const QRect& area)
{
    // With no screen the size is not cut, only raised to at least 1 x 1.
    if (area.isEmpty())
        return size.expandedTo(QSize(1, 1));
    // Example: 5000 x -3 in a 1920 x 1040 area gives 1920 x 1.
    return QSize(std::clamp(size.width(), 1, area.width()), std::clamp(size.height(), 1, area.height()));
}

}  // namespace

QSize FitToScreen(const QSize& size)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return CutTo(size, screen ? screen->availableGeometry() : QRect());
}

QRect FitToScreen(const QPoint& position, const QSize& size)
{
    // The centre is taken in 64 bits: damaged values may lie near the ends of int.
    const qint64 centreX = static_cast<qint64>(position.x()) + size.width() / 2;
    const qint64 centreY = static_cast<qint64>(position.y()) + size.height() / 2;
    // A centre outside int cannot be a screen point, so it counts as not shown.
    const bool representable = centreX >= INT_MIN && centreX <= INT_MAX && centreY >= INT_MIN && centreY <= INT_MAX;
    const QPoint centre = representable ? QPoint(static_cast<int>(centreX), static_cast<int>(centreY)) : QPoint();
    const bool shown = representable && QGuiApplication::screenAt(centre) != nullptr;
    const QRect area = AvailableArea(shown ? centre : QPoint());
    const QSize fitted = CutTo(size, area);
    // With no area either, the given position is kept.
    if (!shown && !area.isEmpty())
        return QRect(area.topLeft(), fitted);
    return QRect(position, fitted);
}
