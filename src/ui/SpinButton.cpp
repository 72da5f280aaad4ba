// CSpinButton: the arrow buttons, the buddy's arrow keys and the step handed to the buddy.
#include "ui/SpinButton.h"
#include "ui/NumEdit.h"
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

CSpinButton::CSpinButton(QWidget* pParent)
    : QWidget(pParent), m_pUp(new QToolButton(this)), m_pDown(new QToolButton(this))
{
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_pUp, m_pDown}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pUp);
    layout->addWidget(m_pDown);
    connect(m_pUp, &QToolButton::clicked, this, [this] { Step(-1); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { Step(1); });
}

void CSpinButton::SetBuddy(QWidget* pBuddy)
{
    if (m_pBuddy)
        m_pBuddy->removeEventFilter(this);
    m_pBuddy = pBuddy;
    if (m_pBuddy)
        m_pBuddy->installEventFilter(this);
}

void CSpinButton::Step(int nDelta)
{
    if (auto* edit = dynamic_cast<CNumEdit*>(m_pBuddy.data()))
        edit->OnDeltaPos(*this, nDelta);
}

bool CSpinButton::eventFilter(QObject* pObj, QEvent* e)
{
    if (pObj == m_pBuddy && e->type() == QEvent::KeyPress && isEnabled()) {
        const auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->modifiers() == Qt::NoModifier || ke->modifiers() == Qt::KeypadModifier) {
            if (ke->key() == Qt::Key_Up) {
                Step(-1);
                return true;
            }
            if (ke->key() == Qt::Key_Down) {
                Step(1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(pObj, e);
}
