#pragma once
// Column captions over a table that the program draws itself, as the class library's header
// control has them: sections with a caption, a width and a minimum width of their own, resized by
// dragging their right edge and clicked to sort.
#include <QHeaderView>
#include <vector>

class QStandardItemModel;

class THeaderControl : public QHeaderView {
    Q_OBJECT

public:
    explicit THeaderControl(QWidget* parent = nullptr);

    int SectionCount() const { return count(); }
    // Appends a section; returns its index.
    int AddSection(const QString& caption, int width, int minWidth);
    void ClearSections();

    QString SectionCaption(int index) const;
    int SectionWidth(int index) const { return sectionSize(index); }
    // Never below the section's minimum.
    void SetSectionWidth(int index, int width);
    // The sum of every section's width.
    int TotalWidth() const { return length(); }

signals:
    void SectionClick(int index);
    // After the section took its new width (by the user or the program).
    void SectionResize(int index);

private:
    void Resized(int index, int newWidth);

    QStandardItemModel* captions_;
    std::vector<int> minWidths_;
};
