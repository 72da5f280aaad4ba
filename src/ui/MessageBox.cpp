// Message boxes on QMessageBox, with the icon and buttons that the MB_ type flags ask for.
#include "ui/MessageBox.h"
#include "platform/StringTable.h"
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace {
MessageBoxHook g_hook;
std::function<void(UINT)> g_beepHook;
}

void SetMessageBoxHook(MessageBoxHook hook) { g_hook = std::move(hook); }
void SetBeepHook(std::function<void(UINT)> hook) { g_beepHook = std::move(hook); }

int AfxMessageBox(const QString& text, UINT nType, UINT nHelpId)
{
    if (g_hook)
        return g_hook(text, nType, nHelpId);
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setText(text);
    switch (nType & 0xF0) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    QMessageBox::StandardButtons buttons;
    switch (nType & 0x0F) {
    case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MB_YESNOCANCEL: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
    default: buttons = QMessageBox::Ok; break;
    }
    box.setStandardButtons(buttons);
    if (nType & MB_DEFBUTTON2)
        box.setDefaultButton((nType & 0x0F) == MB_OKCANCEL ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return (nType & 0x0F) == MB_YESNO ? IDNO : IDCANCEL;
    }
}

int AfxMessageBoxWithDetail(const QString& text, const QString& strDetail, UINT nType, UINT nHelpId)
{
    if (g_hook)
        return g_hook(text + QStringLiteral("\n\n") + strDetail, nType, nHelpId);
    QDialog dlg(QApplication::activeWindow());
    dlg.setWindowTitle(QCoreApplication::applicationName());
    auto* pLayout = new QVBoxLayout(&dlg);
    auto* pTop = new QHBoxLayout;
    QStyle::StandardPixmap icon = QStyle::SP_MessageBoxInformation;
    switch (nType & 0xF0) {
    case MB_ICONHAND: icon = QStyle::SP_MessageBoxCritical; break;
    case MB_ICONEXCLAMATION: icon = QStyle::SP_MessageBoxWarning; break;
    default: break;
    }
    auto* pIcon = new QLabel;
    const int nIconSize = dlg.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dlg);
    pIcon->setPixmap(dlg.style()->standardIcon(icon, nullptr, &dlg).pixmap(nIconSize));
    pTop->addWidget(pIcon, 0, Qt::AlignTop);
    auto* pText = new QLabel(text);
    pText->setWordWrap(true);
    pText->setTextFormat(Qt::PlainText);
    pText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    pTop->addWidget(pText, 1);
    pLayout->addLayout(pTop);
    auto* pDetail = new QPlainTextEdit;
    pDetail->setReadOnly(true);
    pDetail->setLineWrapMode(QPlainTextEdit::NoWrap);
    pDetail->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    pDetail->setPlainText(strDetail);
    pDetail->moveCursor(QTextCursor::End);
    const QFontMetrics metrics(pDetail->font());
    pDetail->setMinimumSize(metrics.averageCharWidth() * 80, metrics.lineSpacing() * 12);
    pLayout->addWidget(pDetail, 1);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(pButtons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    pLayout->addWidget(pButtons);
    dlg.exec();
    return IDOK;
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nHelpId)
{
    return AfxMessageBox(LoadQString(nIDPrompt), nType, nHelpId == UINT(-1) ? nIDPrompt : nHelpId);
}

void MessageBeep(UINT nType)
{
    if (g_beepHook)
        g_beepHook(nType);
    else
        QApplication::beep();
}
