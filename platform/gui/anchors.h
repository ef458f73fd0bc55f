#pragma once
// Anchors as the class library has them: a control keeps its distance to each anchored edge of
// its parent while the parent is resized; anchored left and right it stretches with it.
class QWidget;

enum TAnchor : unsigned {
    akLeft = 1u << 0,
    akTop = 1u << 1,
    akRight = 1u << 2,
    akBottom = 1u << 3,
};

// Measures the distances now: place the control and size its parent first. A control left
// without akLeft and akRight keeps its left distance; likewise vertically.
void SetAnchors(QWidget* control, unsigned anchors);
