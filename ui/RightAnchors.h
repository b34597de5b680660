// Children of a panel that keep their distance to its right edge while the
// panel changes width. A stretched child keeps its left edge and grows with
// the panel; a following child keeps its width and moves with the edge.
// Tops and heights are left alone.
#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

class RightAnchors : public QObject {
public:
    // `designWidth` is the panel's width the children's positions were laid out for.
    RightAnchors(QWidget* panel, int designWidth);

    void Stretch(QWidget* child);
    void Follow(QWidget* child);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Anchor {
        QPointer<QWidget> child;
        int rightGap;  // from the child's right edge to the panel's
        bool stretch;
    };

    void Add(QWidget* child, bool stretch);
    void Apply(int panelWidth) const;

    QWidget* panel_;
    int designWidth_;
    std::vector<Anchor> anchors_;
};
