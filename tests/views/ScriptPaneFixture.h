// The tests of the script view: a CScriptView in the fake frame on a scripted document, the
// frame's active view and document, and the pointer's moves over its pane.
#pragma once
#include "ViewFixture.h"
#include "views/ScriptView.h"
#include <QMouseEvent>
#include <gtest/gtest.h>

struct ScriptPaneTest : ::testing::Test {
    void SetUp() override
    {
        view = new CScriptView;
        frame.setCentralWidget(view);
        doc.AddView(view);
        frame.pView = view;
        frame.pDoc = &doc;
    }
    CScriptLineView& Pane() { return view->GetPane(); }
    // The pointer moves to pt of the pane's viewport.
    void Move(QPoint pt)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(pt), QPointF(Pane().viewport()->mapToGlobal(pt)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Pane().viewport(), &e);
    }

    ViewWorld world;
    FakeFrame frame;
    TreeDoc doc;
    CScriptView* view = nullptr;   // owned by the frame
};
