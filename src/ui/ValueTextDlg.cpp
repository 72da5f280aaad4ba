// CValueTextDlg: the text box and its two buttons.
#include "ui/ValueTextDlg.h"
#include "platform/StringTable.h"
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr UINT IDS_VALUE_OF = 50509;
constexpr UINT IDS_COPY = 50513;
}

CValueTextDlg::CValueTextDlg(const QString& strName, const QString& strText, const QFont& font, QWidget* pParent)
    : QDialog(pParent), m_pText(new QPlainTextEdit(this))
{
    setWindowTitle(FormatString1(IDS_VALUE_OF, strName));
    m_pText->setReadOnly(true);
    m_pText->setFont(font);
    m_pText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_pText->setPlainText(strText);
    m_pText->setMinimumSize(480, 240);
    auto* copy = new QPushButton(LoadQString(IDS_COPY), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setDefault(true);
    connect(copy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(m_pText->toPlainText()); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(copy);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pText);
    layout->addLayout(buttons);
}
