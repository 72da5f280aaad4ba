// CListEditBar: the strip above an editable list, with a CCmdToolBar of list-editing buttons
// (add, change, remove, move up, move down) at its right end. The bar is a child of the strip and
// sends its commands to the dialog (the strip's command owner).
#pragma once
#include "ui/ToolBarBox.h"

class CCmdToolBar;

// The list-editing commands and their images in bitmap 131.
constexpr unsigned LEB_ADD = 1, LEB_CHANGE = 2, LEB_REMOVE = 4, LEB_MOVEUP = 8, LEB_MOVEDOWN = 16;
constexpr unsigned ID_LIST_EDIT_ADD = 32794;
constexpr unsigned ID_LIST_EDIT_CHANGE = 32795;
constexpr unsigned ID_LIST_EDIT_REMOVE = 32791;
constexpr unsigned ID_LIST_EDIT_MOVEUP = 32793;
constexpr unsigned ID_LIST_EDIT_MOVEDOWN = 32792;

class CListEditBar : public CToolBarBox {
public:
    explicit CListEditBar(QWidget* pParent = nullptr);
    ~CListEditBar() override;

    // The buttons selected by the LEB_ bits, in the order add, change, remove, move up, move
    // down; with pCommands the k-th selected button takes pCommands[k] as its command. The bar
    // gets the highest free control identifier of the strip's parent (from 0x7FFF down).
    void Create(unsigned nButtons, const int* pCommands = nullptr);
    CCmdToolBar* GetCmdToolBar() const { return m_pBar; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    CCmdToolBar* m_pBar = nullptr;   // child of the strip
};
