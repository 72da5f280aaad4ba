// The three dockable bars of the main frame that each hold one expression list filling the bar:
// CWatchBar, CAutoBar and CGlobalBar differ only in their list class and constants. A bar sets
// its list's font from the settings store, again whenever the options change.
#pragma once
#include "platform/Types.h"
#include "views/AutoListView.h"
#include "views/GlobalListView.h"
#include "views/WatchListView.h"
#include <QDockWidget>

class QMainWindow;

class CExprBar : public QDockWidget {
public:
    // Makes the bar a child of the frame with its caption, object name (for the saved layout)
    // and bar identifier, and attaches the list: identifier, client edge, font 1 of the settings.
    bool Create(QMainWindow* pFrame);
    virtual CExprListView& GetList() = 0;
    UINT GetBarId() const { return m_nBarId; }

protected:
    CExprBar(UINT nBarId, UINT nCaptionId, UINT nListId, const char* pszName);
    bool event(QEvent* e) override;

private:
    void SetListFont();

    UINT m_nBarId, m_nCaptionId, m_nListId;
    const char* m_pszName;
};

class CWatchBar : public CExprBar {
public:
    CWatchBar() : CExprBar(0xE804, 50077, 999, "WatchBar") {}
    CExprListView& GetList() override { return m_list; }

private:
    CWatchListView m_list;
};

class CAutoBar : public CExprBar {
public:
    CAutoBar() : CExprBar(0xE805, 50076, 998, "AutoBar") {}
    CExprListView& GetList() override { return m_list; }

private:
    CAutoListView m_list;
};

class CGlobalBar : public CExprBar {
public:
    CGlobalBar() : CExprBar(0xE806, 50070, 997, "GlobalBar") {}
    CExprListView& GetList() override { return m_list; }

private:
    CGlobalListView m_list;
};
