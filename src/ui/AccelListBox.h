// CAccelListBox: a single-selection list box with item data, moving of items, and an
// accelerator table of its own: a key of the table becomes a WM_COMMAND (CMessageEvent) sent to
// the list box itself, which whoever owns the list watches (an event filter) or handles.
#pragma once
#include "ui/AccelTable.h"
#include <QListWidget>
#include <cstdint>

class CAccelListBox : public QListWidget {
public:
    explicit CAccelListBox(QWidget* pParent = nullptr);

    // Table nID, or none for 0. Throws CResourceException when nID is not registered.
    void SetAccelerators(UINT nID);
    HACCEL GetAccelerators() const { return m_hAccel; }

    int AddString(const QString& text);
    int InsertString(int nIndex, const QString& text) { return InsertString(nIndex, text, 0); }
    // nIndex -1 (or beyond the end) appends; returns the new item's index.
    int InsertString(int nIndex, const QString& text, intptr_t data);
    // The text of item nIndex into text; returns its data (0 for an index outside the list).
    intptr_t GetText(int nIndex, QString& text) const;
    bool DeleteString(int nIndex);
    int GetCount() const { return count(); }
    int GetCurSel() const;
    void SetCurSel(int nIndex);

    // Moves item nFrom (text and data) to nTo; the new index, or -1 when either is outside the
    // list. The selection is left alone.
    int MoveItem(int nFrom, int nTo);
    int MoveUp(int i) { return MoveItem(i, i - 1); }
    int MoveDown(int i) { return MoveItem(i, i + 1); }

protected:
    bool event(QEvent* e) override;

private:
    HACCEL m_hAccel = nullptr;   // not owned
};
