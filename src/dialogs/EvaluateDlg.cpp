// CEvaluateDlg: the expression box, Evaluate through the watch exchange, the value's tree and
// full text, and Add to watches.
#include "dialogs/EvaluateDlg.h"
#include "dialogs/DebugDialogLayout.h"
#include "doc/DebuggerCommands.h"
#include "doc/ScriptDoc.h"
#include "doc/ValueTree.h"
#include "dialogs/ScriptViewAccess.h"
#include "platform/StringTable.h"
#include "ui/HistoryCombo.h"
#include "ui/WndUtil.h"
#include "views/ValueTreeView.h"
#include "views/ViewUtil.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Evaluates the typed expression by way of the document's watch exchange and shows the answer in
// three forms: one line, a tree and the full text. OnEvaluate stores the text in m_strLastExpr and
// sends the watch update; GetEvalExpression hands that string out, and ShowEvalResult takes the
// value in. Each edit of the expression clears the shown value, so text and value stay matched.
// Adding a watch takes the text straight from the box and needs no evaluation first.
CEvaluateDlg::CEvaluateDlg(CScriptDoc* pDoc, QWidget* pParent)
    : CBaseDialog(IDD, pParent), m_pDoc(pDoc), m_pExpression(new CHistoryCombo(this)),
      m_pResult(new QLineEdit(this)), m_pTree(new CValueTreeView(this)), m_pFullText(new QPlainTextEdit(this)),
      m_pEvaluate(AddButton(this, IDC_EVALUATE, QStringLiteral("&Evaluate"))),
      m_pAddWatch(AddButton(this, IDC_ADD_WATCH, QStringLiteral("&Add to watches")))
{
    SetHelpFeatures(HF_ALL);
    setWindowTitle(QStringLiteral("Evaluate"));
    SetCtrlId(m_pExpression, IDC_EXPRESSION);
    SetCtrlId(m_pResult, IDC_RESULT);
    m_pResult->setReadOnly(true);
    SetCtrlId(m_pTree, IDC_TREE);
    SetCtrlId(m_pFullText, IDC_FULL_TEXT);
    m_pFullText->setReadOnly(true);
    m_pFullText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_pExpression->setMinimumWidth(360);
    m_pEvaluate->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(AddLabel(this, QStringLiteral("E&xpression:"), m_pExpression), 0, 0);
    grid->addWidget(m_pExpression, 0, 1);
    grid->addWidget(AddLabel(this, QStringLiteral("Value:"), m_pResult), 1, 0);
    grid->addWidget(m_pResult, 1, 1);
    grid->addWidget(m_pTree, 2, 0, 1, 2);
    grid->addWidget(m_pFullText, 3, 0, 1, 2);
    grid->setRowStretch(2, 2);
    grid->setRowStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pEvaluate);
    buttons->addWidget(m_pAddWatch);
    buttons->addWidget(AddButton(this, IDCANCEL, QStringLiteral("Close")));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    OnCommand(IDC_EVALUATE, [this] { OnEvaluate(); });
    OnCommand(IDC_ADD_WATCH, [this] { OnAddWatch(); });
    connect(m_pExpression, &QComboBox::editTextChanged, this, [this] { OnExpressionChanged(); });
}

void CEvaluateDlg::OnInitDialog()
{
    SetDebuggerFont(m_pExpression);
    // A line edit keeps its text margins when its font changes.
    SetDebuggerFont(m_pResult);
    SetDebuggerFont(m_pFullText);
    // The tree takes its font from the result box, so this has to follow the SetDebuggerFont call
    // for that box. The minimum height of eight lines is then worked out from the tree's new line
    // height.
    m_pTree->SetViewFont(m_pResult->font());
    m_pTree->setMinimumHeight(8 * m_pTree->GetLineHeight());
    LoadDialogHistory(m_pExpression, kHistorySection);
    // Called directly because loading the history need not change the text and so need not raise
    // the signal; with an empty box this is what disables both buttons.
    OnExpressionChanged();
    m_pExpression->setFocus();
}

void CEvaluateDlg::OnExpressionChanged()
{
    // A value shown belongs to the text it was evaluated for.
    m_pResult->clear();
    m_pFullText->clear();
    m_pTree->SetValue(std::string(), std::string());
    const bool bText = !m_pExpression->currentText().isEmpty();
    m_pEvaluate->setEnabled(bText);
    m_pAddWatch->setEnabled(bText);
}

// Returns true even before the first evaluation, when the expression handed over is empty;
// ShowEvalResult then ignores whatever comes back.
bool CEvaluateDlg::GetEvalExpression(std::string& strExpr) const
{
    strExpr = m_strLastExpr;
    return true;
}

void CEvaluateDlg::ShowEvalResult(const std::string& strText)
{
    if (m_strLastExpr.empty())
        return;
    m_pResult->setText(BytesToDisplay(strText));
    // Bytes that are not valid UTF-8 are escaped for the full text only; the result box and the
    // tree get the value as it came.
    m_pFullText->setPlainText(BytesToDisplay(EscapeInvalidUtf8(strText)));
    // The root is named after the expression that was sent, not after what the box holds now.
    m_pTree->SetValue(m_strLastExpr, strText);
    // The debugger can be asked for the nodes once its call that brought the value has returned.
    const QPointer<CValueTreeView> tree(m_pTree);
    // A zero timer fires from the event loop, after the current call has unwound. With the tree as
    // context, Qt drops the timer if the tree is destroyed first.
    QTimer::singleShot(0, m_pTree, [tree] {
        if (tree)
            tree->OpenRoot();
    });
}

void CEvaluateDlg::OnEvaluate()
{
    const QString text = m_pExpression->currentText();
    if (text.isEmpty())
        return;
    RememberInHistory(m_pExpression, text);
    // Has to be set before SendAndWait, because GetEvalExpression reads it while the exchange
    // runs.
    m_strLastExpr = text.toStdString();
    // The wait serves the debugger, which may end the run and close the frame with this dialog.
    const QPointer<CEvaluateDlg> self(this);
    if (m_pDoc)
        m_pDoc->SendAndWait(DBG_UPDATE_WATCHES);
    // After the wait no member may be touched until self has been tested, since this object may be
    // gone.
    if (self)
        m_pExpression->setFocus();
}

// Takes the text as it stands in the box, evaluated or not, and passes it on as UTF-8.
void CEvaluateDlg::OnAddWatch()
{
    const QString text = m_pExpression->currentText();
    if (!text.isEmpty())
        AddToWatchList(text.toStdString());
}
