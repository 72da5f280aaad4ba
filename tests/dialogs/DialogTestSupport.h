// Shared fixture of the dialog tests: a private profile and settings store, and hooks that record
// every message box and beep instead of showing or sounding them.
#pragma once
#include "TestSupport.h"
#include "ui/MessageBox.h"
#include "platform/Profile.h"
#include "settings/Settings.h"
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Answers the next modal dialog of type T (once the event loop runs) with fn. A dialog that is
// still open a second later is rejected with a test failure, so that a test never hangs.
template <class T> void AnswerModal(std::function<void(T*)> fn)
{
    QTimer::singleShot(0, [fn] {
        T* dlg = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (!dlg) {
            ADD_FAILURE() << "no modal dialog of the expected type";
            return;
        }
        QPointer<QDialog> guard(dlg);
        QTimer::singleShot(1000, [guard] {
            if (guard && guard->isVisible()) {
                ADD_FAILURE() << "the dialog did not close";
                guard->reject();
            }
        });
        fn(dlg);
    });
}

struct RecordedBox {
    QString text;
    UINT nType;
    UINT nHelpId;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Profile::SetFile(m_dir.filePath("profile.ini").toStdString());
        m_pSettings = std::make_unique<CSettings>();
        m_pSettings->Load();   // from the empty profile, as at start-up
        SetAppSettings(m_pSettings.get());
        SetMessageBoxHook([this](const QString& text, UINT nType, UINT nHelpId) {
            m_boxes.push_back({text, nType, nHelpId});
            return m_nAnswer;
        });
        SetBeepHook([this](UINT nType) { m_beeps.push_back(nType); });
    }
    void TearDown() override
    {
        SetMessageBoxHook(nullptr);
        SetBeepHook(nullptr);
        SetAppSettings(nullptr);
        m_pSettings.reset();
        Profile::SetFile(m_dir.filePath("unused.ini").toStdString());
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CSettings> m_pSettings;
    std::vector<RecordedBox> m_boxes;
    std::vector<UINT> m_beeps;
    int m_nAnswer = IDOK;   // what every message box answers
};
