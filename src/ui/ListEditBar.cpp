// CListEditBar: choosing the buttons and creating the tool bar inside the strip.
#include "ui/ListEditBar.h"
#include "ui/Bitmaps.h"
#include "ui/CmdToolBar.h"
#include "ui/WndUtil.h"
#include <vector>

CListEditBar::CListEditBar(QWidget* pParent) : CToolBarBox(pParent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize CListEditBar::sizeHint() const
{
    // Room for 14-pixel images on square buttons, or the text, whichever is taller.
    const int h = qMax(24, fontMetrics().height() + 8);
    return QSize(fontMetrics().horizontalAdvance(windowTitle()) + 5 * h + 8, h);
}

void CListEditBar::resizeEvent(QResizeEvent* e)
{
    if (m_pBar)
        m_pBar->SetButtonSize(GetButtonSize());
    CToolBarBox::resizeEvent(e);
}

CListEditBar::~CListEditBar() = default;

void CListEditBar::Create(unsigned nButtons, const int* pCommands)
{
    struct Choice {
        unsigned nBit;
        int nCommand;
        int nImage;
    };
    static const Choice kChoices[] = {
        {LEB_ADD, int(ID_LIST_EDIT_ADD), 0},
        {LEB_CHANGE, int(ID_LIST_EDIT_CHANGE), 1},
        {LEB_REMOVE, int(ID_LIST_EDIT_REMOVE), 2},
        {LEB_MOVEUP, int(ID_LIST_EDIT_MOVEUP), 3},
        {LEB_MOVEDOWN, int(ID_LIST_EDIT_MOVEDOWN), 4},
    };
    std::vector<int> commands, images;
    for (const Choice& c : kChoices) {
        if (!(nButtons & c.nBit))
            continue;
        commands.push_back(pCommands ? pCommands[commands.size()] : c.nCommand);
        images.push_back(c.nImage);
    }
    int nID = 0x7FFF;
    if (QWidget* parent = parentWidget()) {
        while (nID > 0 && FindDlgItem(parent, nID))
            --nID;
    }
    delete m_pBar;
    m_pBar = new CCmdToolBar(this);
    SetCtrlId(m_pBar, nID);
    const QSize button = GetButtonSize();
    m_pBar->SetButtons(commands.data(), images.data(), int(commands.size()), IDB_LISTEDIT, 14, 14,
                       button.width(), button.height());
    m_pBar->show();
    SetToolBar(m_pBar);
}
