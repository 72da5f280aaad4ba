// CChildLayout: recording children and moving them with the parent's edges.
#include "ui/ChildLayout.h"
#include "platform/AppException.h"

void CChildLayout::Attach(QWidget* pParent)
{
    if (!pParent)
        ThrowAppException(E_INVALIDARG);
    m_pParent = pParent;
    m_rcReference = RECT{0, 0, pParent->width(), pParent->height()};
}

void CChildLayout::Add(QWidget* pChild, unsigned nAnchors)
{
    if (!pChild || nAnchors > 15)
        ThrowAppException(E_INVALIDARG);
    if (!m_pParent)
        ThrowAppException(E_FAIL);
    const QWidget* parent = pChild->parentWidget();
    QPoint topLeft = pChild->pos();
    if (parent && parent != m_pParent)
        topLeft = parent->mapTo(m_pParent, topLeft);
    const RECT rc{topLeft.x(), topLeft.y(), topLeft.x() + pChild->width(),
                  topLeft.y() + pChild->height()};
    if (m_entries.capacity() == m_entries.size())
        m_entries.reserve(m_entries.size() + 10);
    m_entries.push_back(Entry{pChild, nAnchors, rc});
}

void CChildLayout::OnSize(int cx, int cy)
{
    if (m_pParent)
        Apply(RECT{0, 0, cx, cy});
}

void CChildLayout::Apply(const RECT& area)
{
    if (!m_pParent || area == m_rcLast)
        return;
    const int dx = area.right - m_rcReference.right;
    const int dy = area.bottom - m_rcReference.bottom;
    for (const Entry& e : m_entries) {
        if (!e.pChild)
            continue;
        RECT rc;
        if (e.nAnchors & LA_RIGHT) {
            rc.right = e.rc.right + dx;
            rc.left = (e.nAnchors & LA_LEFT) ? e.rc.left + area.left : e.rc.left + dx;
        } else {
            rc.left = e.rc.left + area.left;
            rc.right = e.rc.right + area.left;
        }
        if (e.nAnchors & LA_BOTTOM) {
            rc.bottom = e.rc.bottom + dy;
            rc.top = (e.nAnchors & LA_TOP) ? e.rc.top + area.top : e.rc.top + dy;
        } else {
            rc.top = e.rc.top + area.top;
            rc.bottom = e.rc.bottom + area.top;
        }
        QWidget* child = e.pChild;
        QPoint topLeft(rc.left, rc.top);
        if (QWidget* parent = child->parentWidget(); parent && parent != m_pParent)
            topLeft = parent->mapFrom(m_pParent.data(), topLeft);
        child->setGeometry(topLeft.x(), topLeft.y(), rc.right - rc.left, rc.bottom - rc.top);
        child->update();
    }
    m_rcLast = area;
}
