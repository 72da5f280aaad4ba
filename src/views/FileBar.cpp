// CFileBar: the shown file, where the debugger stands, and the way back to it.
#include "views/FileBar.h"
#include "doc/ScriptDoc.h"
#include "platform/StringTable.h"
#include "res/Resource.h"
#include "ui/FrameWnd.h"
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace {
constexpr UINT IDS_STANDS_HERE = 50407;
constexpr UINT IDS_STANDS_ELSEWHERE = 50408;   // %1 file, %2 line

// The tip part of a command's string ("prompt\ntip").
QString CommandTip(UINT nID)
{
    const QString text = LoadQString(nID);
    const qsizetype nl = text.indexOf(u'\n');
    return nl < 0 ? text : text.mid(nl + 1);
}
}

CFileBar::CFileBar(QWidget* pParent)
    : QWidget(pParent), m_pFile(new QLabel(this)), m_pWhere(new QLabel(this)), m_pShow(new QToolButton(this))
{
    setObjectName(QStringLiteral("fileBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    m_pFile->setObjectName(QStringLiteral("fileBarFile"));
    m_pFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pWhere->setObjectName(QStringLiteral("fileBarWhere"));
    m_pShow->setIcon(QIcon(QStringLiteral(":/icons/show-execution-point.svg")));
    m_pShow->setText(CommandTip(ID_DEBUG_SHOW_LINE));
    m_pShow->setToolTip(CommandTip(ID_DEBUG_SHOW_LINE));
    m_pShow->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_pShow->setAutoRaise(true);
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(4, 1, 4, 1);
    pLayout->addWidget(m_pFile, 1);
    pLayout->addWidget(m_pWhere);
    pLayout->addWidget(m_pShow);
    connect(m_pShow, &QToolButton::clicked, this, [] {
        if (CFrameWnd* pFrame = AfxGetMainFrame())
            pFrame->ExecuteCommand(ID_DEBUG_SHOW_LINE);
    });
    hide();
}

void CFileBar::Update(const CScriptDoc* pDoc)
{
    if (!pDoc || !pDoc->HasRunFiles() || pDoc->GetShownName().empty()) {
        hide();
        return;
    }
    m_pFile->setText(BytesToDisplay(pDoc->GetShownFile()));
    const bool bHere = pDoc->IsShowingExecutionFile();
    const bool bStands = !pDoc->GetScriptName().empty() && pDoc->GetCurrentLine() >= 1;
    if (bHere)
        m_pWhere->setText(bStands ? LoadQString(IDS_STANDS_HERE) : QString());
    else if (bStands)
        m_pWhere->setText(FormatString2(IDS_STANDS_ELSEWHERE, BytesToDisplay(pDoc->GetScriptName()),
                                        QString::number(pDoc->GetCurrentLine())));
    else
        m_pWhere->clear();
    m_pShow->setVisible(!bHere && bStands);
    show();
}

QString CFileBar::GetFileText() const { return m_pFile->text(); }
QString CFileBar::GetWhereText() const { return m_pWhere->text(); }
bool CFileBar::IsShowButtonVisible() const { return !m_pShow->isHidden(); }
