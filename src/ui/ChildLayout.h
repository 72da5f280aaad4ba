// CChildLayout: keeps child widgets attached to the edges of a resizable parent. Not a widget;
// owned by the parent it lays out. Every pass works from the rectangles recorded when the
// children were added and the parent's rectangle at Attach, so repeated resizing never drifts.
#pragma once
#include "platform/Types.h"
#include <QPointer>
#include <QWidget>
#include <vector>

constexpr unsigned LA_LEFT = 1;     // keep the left edge
constexpr unsigned LA_TOP = 2;      // keep the top edge
constexpr unsigned LA_RIGHT = 4;    // the right edge follows the parent's right edge
constexpr unsigned LA_BOTTOM = 8;   // the bottom edge follows the parent's bottom edge

class CChildLayout {
public:
    // Records the parent and its client rectangle as the reference. Throws E_INVALIDARG for none.
    void Attach(QWidget* pParent);
    // Records pChild with its current rectangle in the parent's coordinates. Throws
    // E_INVALIDARG for no child or anchors above 15, E_FAIL before Attach.
    void Add(QWidget* pChild, unsigned nAnchors);
    // The parent's new client size (its resize event).
    void OnSize(int cx, int cy);
    // Lays the children out for area (parent coordinates); nothing when it equals the last one.
    void Apply(const RECT& area);

    bool IsAttached() const { return m_pParent != nullptr; }

private:
    struct Entry {
        QPointer<QWidget> pChild;   // not owned; skipped once deleted
        unsigned nAnchors;
        RECT rc;                    // when added, in the parent's coordinates
    };
    QPointer<QWidget> m_pParent;   // not owned
    RECT m_rcReference;
    RECT m_rcLast;                 // empty until the first pass
    std::vector<Entry> m_entries;  // in the order added
};
