// Helpers of the user-interface tests: the help pages that were asked for, the beeps and
// message boxes, and a private profile per test.
#pragma once
#include "TestSupport.h"
#include "platform/AppException.h"
#include "ui/Help.h"
#include "ui/MessageBox.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

// Records the anchors of the help pages opened while it lives ("" for the index page).
class HelpRecorder {
public:
    HelpRecorder()
    {
        SetHelpHook([this](const QUrl& url) { m_anchors << url.fragment(); });
    }
    ~HelpRecorder() { SetHelpHook(nullptr); }
    QStringList m_anchors;
};

// Records message boxes (answering IDOK) and beeps while it lives.
class UiRecorder {
public:
    UiRecorder()
    {
        SetMessageBoxHook([this](const QString& text, UINT, UINT) {
            m_boxes << text;
            return IDOK;
        });
        SetBeepHook([this](UINT) { ++m_nBeeps; });
    }
    ~UiRecorder()
    {
        SetMessageBoxHook(nullptr);
        SetBeepHook(nullptr);
    }
    QStringList m_boxes;
    int m_nBeeps = 0;
};

class ProfileFixture : public ::testing::Test {
protected:
    void SetUp() override { Profile::SetFile(m_dir.filePath("p.ini").toStdString()); }
    void TearDown() override { Profile::SetFile(""); }
    QTemporaryDir m_dir;
};

// The status of the CAppException that fn throws; S_OK when it throws none.
template <class Fn> HRESULT StatusOf(Fn fn)
{
    try {
        fn();
    } catch (const CAppException& e) {
        return e.GetStatus();
    }
    return S_OK;
}
