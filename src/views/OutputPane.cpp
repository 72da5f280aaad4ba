// COutputPane: the pane's widgets, the text document kept as the parsed lines with the line being
// written as its last block, the find field and the input line with their keys.
#include "views/OutputPane.h"
#include "platform/Events.h"
#include "platform/StringTable.h"
#include "platform/SysColor.h"
#include "settings/Settings.h"
#include "ui/MessageBox.h"
#include "views/ViewUtil.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr UINT IDS_OUTPUT_CAPTION = 50140;
constexpr char kObjectName[] = "OutputBar";   // stored in the profile's saved layout

bool IsKey(const QKeyEvent* e, QKeySequence::StandardKey key) { return e->matches(key); }
bool IsKey(const QKeyEvent* e, Qt::KeyboardModifiers mods, int nKey)
{
    return e->key() == nKey && (e->modifiers() & ~Qt::KeypadModifier) == mods;
}
}

COutputPane::COutputPane()
    : m_pText(new QPlainTextEdit), m_pFindRow(new QWidget), m_pFind(new QLineEdit),
      m_pInput(new QLineEdit), m_pEndOfInput(new QToolButton)
{
    auto* pBody = new QWidget;
    auto* pLayout = new QVBoxLayout(pBody);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(2);

    auto* pFindLayout = new QHBoxLayout(m_pFindRow);
    pFindLayout->setContentsMargins(2, 0, 2, 0);
    auto* pFindLabel = new QLabel(QStringLiteral("&Find:"));
    pFindLabel->setBuddy(m_pFind);
    m_pFind->setObjectName(QStringLiteral("outputFind"));
    m_pFind->setClearButtonEnabled(true);
    m_pFind->setToolTip(QStringLiteral("Enter finds the next match, Shift+Enter the previous one; "
                                       "Escape closes"));
    pFindLayout->addWidget(pFindLabel);
    pFindLayout->addWidget(m_pFind, 1);
    m_pFindRow->hide();

    m_pText->setObjectName(QStringLiteral("outputText"));
    m_pText->setReadOnly(true);
    m_pText->setUndoRedoEnabled(false);
    m_pText->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The line being written is a block of its own: one more than the scrollback.
    m_pText->setMaximumBlockCount(ScrollbackLines + 1);

    auto* pInputRow = new QHBoxLayout;
    pInputRow->setContentsMargins(2, 0, 2, 2);
    auto* pInputLabel = new QLabel(QStringLiteral("&Input:"));
    pInputLabel->setBuddy(m_pInput);
    m_pInput->setObjectName(QStringLiteral("outputInput"));
    m_pInput->setToolTip(QStringLiteral("Enter sends the line to the script; Ctrl+D ends its input"));
    m_pEndOfInput->setObjectName(QStringLiteral("outputEndOfInput"));
    m_pEndOfInput->setText(QStringLiteral("End of input"));
    m_pEndOfInput->setToolTip(QStringLiteral("End the script's input, as Ctrl+D in a terminal (Ctrl+D)"));
    pInputRow->addWidget(pInputLabel);
    pInputRow->addWidget(m_pInput, 1);
    pInputRow->addWidget(m_pEndOfInput);

    pLayout->addWidget(m_pFindRow);
    pLayout->addWidget(m_pText, 1);
    pLayout->addLayout(pInputRow);
    setWidget(pBody);

    connect(m_pInput, &QLineEdit::returnPressed, this, [this] { SendInput(); });
    connect(m_pEndOfInput, &QToolButton::clicked, this, [this] { SendEndOfInput(); });
    for (QWidget* pWidget : {static_cast<QWidget*>(m_pText), static_cast<QWidget*>(m_pFind),
                             static_cast<QWidget*>(m_pInput)})
        pWidget->installEventFilter(this);
    SetInputEnabled(false);
}

bool COutputPane::Create(QMainWindow* pFrame, UINT nBarId)
{
    if (!pFrame)
        return false;
    m_nBarId = nBarId;
    setParent(pFrame);
    setObjectName(QString::fromLatin1(kObjectName));
    setWindowTitle(LoadQString(IDS_OUTPUT_CAPTION));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    SetControlId(this, nBarId);
    ApplyFont();
    return true;
}

void COutputPane::ApplyFont()
{
    // The script pane's font and colours: output lines up as it would in a terminal.
    if (const CFontSpec* pFont = ViewSettings().GetFont(0)) {
        QFont font = pFont->ToQFont();
        font.setHintingPreference(QFont::PreferFullHinting);
        m_pText->setFont(font);
    }
    QPalette palette = m_pText->palette();
    palette.setColor(QPalette::Text, ToQColor(ViewForeColor(ccText)));
    palette.setColor(QPalette::Base, ToQColor(ViewBackColor(ccText)));
    m_pText->setPalette(palette);
}

bool COutputPane::event(QEvent* e)
{
    if (CMessageEvent::MessageOf(e) == WM_OPTIONSCHANGED) {
        ApplyFont();
        return true;
    }
    return QDockWidget::event(e);
}

void COutputPane::AppendOutput(const QByteArray& bytes)
{
    std::vector<CTerminalLine> done;
    m_parser.Feed(bytes, done);
    ShowLines(done);
}

void COutputPane::AppendNote(const QString& strText)
{
    std::vector<CTerminalLine> done;
    m_parser.Finish(done);
    CTerminalLine note;
    note.strText = strText;
    QTextCharFormat noteFormat;
    noteFormat.setFontItalic(true);
    noteFormat.setForeground(m_pText->palette().color(QPalette::Disabled, QPalette::Text));
    ShowLines(done, &note, &noteFormat);
}

void COutputPane::ShowLines(const std::vector<CTerminalLine>& done, const CTerminalLine* pNote,
                            const QTextCharFormat* pNoteFormat)
{
    QScrollBar* pBar = m_pText->verticalScrollBar();
    const bool bAtEnd = pBar->value() >= pBar->maximum();
    QTextCursor cursor(m_pText->document());
    cursor.beginEditBlock();
    for (const CTerminalLine& line : done) {
        WriteLastBlock(cursor, line, nullptr);
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    if (pNote) {
        WriteLastBlock(cursor, *pNote, pNoteFormat);
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    WriteLastBlock(cursor, m_parser.CurrentLine(), nullptr);
    cursor.endEditBlock();
    if (bAtEnd)
        pBar->setValue(pBar->maximum());
}

void COutputPane::WriteLastBlock(QTextCursor& cursor, const CTerminalLine& line,
                                 const QTextCharFormat* pFormat)
{
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.setCharFormat(QTextCharFormat());
    if (pFormat) {
        cursor.insertText(line.strText, *pFormat);
        return;
    }
    for (const CTerminalRun& run : line.runs)
        cursor.insertText(line.strText.mid(run.nStart, run.nLength), FormatOf(run.style));
}

QTextCharFormat COutputPane::FormatOf(const CTerminalStyle& style) const
{
    QTextCharFormat format;
    const QPalette& palette = m_pText->palette();
    QColor fore = style.nFore == CTerminalStyle::DefaultColour ? QColor() : QColor::fromRgb(QRgb(style.nFore));
    QColor back = style.nBack == CTerminalStyle::DefaultColour ? QColor() : QColor::fromRgb(QRgb(style.nBack));
    if (style.bInverse) {
        std::swap(fore, back);
        if (!fore.isValid())
            fore = palette.color(QPalette::Base);
        if (!back.isValid())
            back = palette.color(QPalette::Text);
    }
    if (fore.isValid())
        format.setForeground(fore);
    if (back.isValid())
        format.setBackground(back);
    if (style.bBold)
        format.setFontWeight(QFont::Bold);
    if (style.bItalic)
        format.setFontItalic(true);
    if (style.bUnderline)
        format.setFontUnderline(true);
    return format;
}

void COutputPane::SetInputEnabled(bool bOn)
{
    m_pInput->setEnabled(bOn);
    m_pEndOfInput->setEnabled(bOn);
}

bool COutputPane::IsInputEnabled() const { return m_pInput->isEnabled(); }

void COutputPane::SendInput()
{
    if (!IsInputEnabled())
        return;
    const QByteArray line = m_pInput->text().toUtf8() + '\n';
    m_pInput->clear();
    if (m_fnInput)
        m_fnInput(line);
}

void COutputPane::SendEndOfInput()
{
    if (IsInputEnabled() && m_fnEndOfInput)
        m_fnEndOfInput();
}

void COutputPane::ShowFind()
{
    m_pFindRow->show();
    const QString strSelected = m_pText->textCursor().selectedText();
    if (!strSelected.isEmpty() && !strSelected.contains(QChar::ParagraphSeparator))
        m_pFind->setText(strSelected);
    m_pFind->setFocus();
    m_pFind->selectAll();
}

bool COutputPane::FindText(const QString& strText, bool bForward)
{
    if (strText.isEmpty())
        return false;
    const QTextDocument::FindFlags flags = bForward ? QTextDocument::FindFlags()
                                                    : QTextDocument::FindBackward;
    if (m_pText->find(strText, flags))
        return true;
    // Round the end: from the other end once.
    const QTextCursor saved = m_pText->textCursor();
    m_pText->moveCursor(bForward ? QTextCursor::Start : QTextCursor::End);
    if (m_pText->find(strText, flags))
        return true;
    m_pText->setTextCursor(saved);
    MessageBeep(MB_ICONASTERISK);
    return false;
}

QString COutputPane::GetText() const { return m_pText->toPlainText(); }

int COutputPane::GetLineCount() const { return m_pText->document()->blockCount(); }

bool COutputPane::eventFilter(QObject* pWatched, QEvent* e)
{
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
        return QDockWidget::eventFilter(pWatched, e);
    // The pane's own keys win over the frame's shortcuts while the pane has the focus: the
    // override is accepted, and the key then arrives here as a key press.
    const auto* k = static_cast<QKeyEvent*>(e);
    const bool bFind = IsKey(k, QKeySequence::Find);
    const bool bNext = IsKey(k, Qt::NoModifier, Qt::Key_F3)
        || (pWatched == m_pFind && IsKey(k, Qt::NoModifier, Qt::Key_Return));
    const bool bPrevious = IsKey(k, Qt::ShiftModifier, Qt::Key_F3)
        || (pWatched == m_pFind && IsKey(k, Qt::ShiftModifier, Qt::Key_Return));
    const bool bCloseFind = pWatched == m_pFind && IsKey(k, Qt::NoModifier, Qt::Key_Escape);
    const bool bEndOfInput = pWatched == m_pInput && IsKey(k, Qt::ControlModifier, Qt::Key_D);
    if (!bFind && !bNext && !bPrevious && !bCloseFind && !bEndOfInput)
        return QDockWidget::eventFilter(pWatched, e);
    e->accept();
    if (e->type() == QEvent::ShortcutOverride)
        return true;
    if (bFind) {
        ShowFind();
    } else if (bNext || bPrevious) {
        if (m_pFind->text().isEmpty())
            ShowFind();
        else
            FindText(m_pFind->text(), bNext);
    } else if (bCloseFind) {
        m_pFindRow->hide();
        m_pText->setFocus();
    } else {
        SendEndOfInput();
    }
    return true;
}
