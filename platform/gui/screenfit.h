#pragma once
// Window bounds as a settings file gives them, made to fit the screen: a damaged or stale value
// must not make a window larger than the screen (a window of a million pixels would need gigabytes
// for its picture) nor one that no screen shows.
#include <QPoint>
#include <QRect>
#include <QSize>

// The size cut to the available area of the screen (the primary one); at least 1 x 1.
QSize FitToScreen(const QSize& size);
// A window at the position with the size cut as above, moved onto the primary screen's available
// area when no screen shows its centre. (A QRect could not even hold some damaged bounds.)
QRect FitToScreen(const QPoint& position, const QSize& size);
