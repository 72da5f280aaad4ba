// CFollowUpRouter for the document tests: runs the load follow-ups the document posts
// (ID_SCRIPT_LOADED, ID_SCRIPT_LOAD_FAILED), as the frame's command routing would.
#pragma once
#include "doc/ScriptDoc.h"
#include "platform/Events.h"
#include <QObject>

class CFollowUpRouter : public QObject {
public:
    explicit CFollowUpRouter(CScriptDoc& doc) : m_doc(doc) {}
    bool event(QEvent* e) override
    {
        if (CMessageEvent::MessageOf(e) != WM_COMMAND)
            return QObject::event(e);
        m_doc.OnCmdMsg(static_cast<CCommandEvent*>(e)->m_nID, nullptr);
        return true;
    }

private:
    CScriptDoc& m_doc;   // not owned
};
