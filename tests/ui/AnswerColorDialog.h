// For tests that open the colour dialog of a colour picker: answers the dialog once it is shown,
// choosing a colour or cancelling, and records the colour it opened with.
#pragma once
#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QTimer>
#include <gtest/gtest.h>

// Once the event loop runs (inside the dialog's own), records the colour dialog's colour in
// *pOpenedWith and chooses clr, or cancels when clr is invalid. No colour dialog: a failure.
inline void AnswerColorDialog(QColor clr, QColor* pOpenedWith)
{
    QTimer::singleShot(0, [clr, pOpenedWith] {
        auto* dlg = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "no colour dialog open";
            return;
        }
        *pOpenedWith = dlg->currentColor();
        if (clr.isValid()) {
            dlg->setCurrentColor(clr);
            dlg->accept();
        } else {
            dlg->reject();
        }
    });
}
