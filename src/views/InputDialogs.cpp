// The expression input and go-to-line dialogs.
#include "views/InputDialogs.h"
#include "platform/StringTable.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

bool RunExprInputDialog(QWidget* pParent, UINT nIDTitle, std::string& strText)
{
    QDialog dlg(pParent);
    dlg.setWindowTitle(LoadQString(nIDTitle));
    auto* edit = new QLineEdit(BytesToDisplay(strText), &dlg);
    edit->setObjectName(QStringLiteral("expression"));
    edit->setMinimumWidth(320);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(edit, &QLineEdit::textChanged, ok, [ok](const QString& t) { ok->setEnabled(!t.isEmpty()); });
    ok->setEnabled(!edit->text().isEmpty());
    edit->setCursorPosition(int(edit->text().size()));
    edit->setFocus();
    if (dlg.exec() != QDialog::Accepted)
        return false;
    strText = edit->text().toStdString();
    return true;
}

bool RunGotoLineDialog(QWidget* pParent, int& nLine, int nCount)
{
    QDialog dlg(pParent);
    dlg.setWindowTitle(QObject::tr("Go to line"));
    auto* box = new QSpinBox(&dlg);
    box->setObjectName(QStringLiteral("line"));
    box->setRange(1, nCount);
    box->setValue(nLine + 1);
    box->selectAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    auto* form = new QFormLayout;
    form->addRow(QObject::tr("&Line number (1 - %1):").arg(nCount), box);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addLayout(form);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    box->setFocus();
    if (dlg.exec() != QDialog::Accepted)
        return false;
    nLine = box->value() - 1;
    return true;
}
