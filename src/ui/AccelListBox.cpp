// CAccelListBox: items with data, moves, and the list's own accelerators.
#include "ui/AccelListBox.h"
#include "platform/Events.h"
#include <QCoreApplication>
#include <QKeyEvent>

namespace {
constexpr int kDataRole = Qt::UserRole;
}

CAccelListBox::CAccelListBox(QWidget* pParent) : QListWidget(pParent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CAccelListBox::SetAccelerators(UINT nID)
{
    if (nID == 0) {
        m_hAccel = nullptr;
        return;
    }
    HACCEL h = LoadAccelerators(nID);
    if (!h)
        throw CResourceException();
    m_hAccel = h;
}

int CAccelListBox::AddString(const QString& text) { return InsertString(-1, text, 0); }

int CAccelListBox::InsertString(int nIndex, const QString& text, intptr_t data)
{
    if (nIndex < 0 || nIndex > count())
        nIndex = count();
    auto* item = new QListWidgetItem(text);
    item->setData(kDataRole, QVariant::fromValue<qlonglong>(data));
    insertItem(nIndex, item);
    return nIndex;
}

intptr_t CAccelListBox::GetText(int nIndex, QString& text) const
{
    const QListWidgetItem* it = item(nIndex);
    if (!it) {
        text.clear();
        return 0;
    }
    text = it->text();
    return intptr_t(it->data(kDataRole).toLongLong());
}

bool CAccelListBox::DeleteString(int nIndex)
{
    if (nIndex < 0 || nIndex >= count())
        return false;
    delete takeItem(nIndex);
    return true;
}

int CAccelListBox::GetCurSel() const
{
    const QList<QListWidgetItem*> sel = selectedItems();
    return sel.isEmpty() ? -1 : row(sel.first());
}

void CAccelListBox::SetCurSel(int nIndex)
{
    if (nIndex < 0 || nIndex >= count()) {
        clearSelection();
        return;
    }
    setCurrentRow(nIndex, QItemSelectionModel::ClearAndSelect);
}

int CAccelListBox::MoveItem(int nFrom, int nTo)
{
    const int n = count();
    if (nFrom < 0 || nFrom >= n || nTo < 0 || nTo >= n)
        return -1;
    if (nFrom == nTo)
        return nTo;
    const int nSel = GetCurSel();
    const bool bSignals = blockSignals(true);
    QString text;
    const intptr_t data = GetText(nFrom, text);
    if (nTo >= nFrom) {
        InsertString(nTo + 1, text, data);
        DeleteString(nFrom);
    } else {
        InsertString(nTo, text, data);
        DeleteString(nFrom + 1);
    }
    // The same line number stays selected as before the move.
    SetCurSel(nSel);
    blockSignals(bSignals);
    return nTo;
}

bool CAccelListBox::event(QEvent* e)
{
    if (m_hAccel && (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress)) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const UINT nCmd = m_hAccel->Translate(ke);
        if (nCmd != 0) {
            ke->accept();
            if (e->type() == QEvent::KeyPress) {
                CMessageEvent cmd(WM_COMMAND, nCmd, 0);
                QCoreApplication::sendEvent(this, &cmd);
            }
            return true;
        }
    }
    return QListWidget::event(e);
}
