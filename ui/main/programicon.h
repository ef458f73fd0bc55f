#pragma once
// The program's emblem: a rounded tile with three tally strokes over a brook. One drawing serves
// the window icon, the about box and the icon files the installer lays out.
#include <QIcon>
#include <QRectF>

class QPainter;

void DrawEmblem(QPainter& painter, const QRectF& tile);
// The emblem on a transparent square of the given side.
QPixmap EmblemPixmap(int side);
// The window icon, in the sizes a desktop asks for.
QIcon ProgramIcon();
