// A minimal document/view: a CDocument keeps its views and title and sends update hints to them.
// CView is an interface; concrete views are widgets that also derive from it.
#pragma once
#include "platform/CmdTarget.h"
#include <functional>
#include <string>
#include <vector>

class CDocument;

class CView : public CCmdTarget {
public:
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    // Called by CDocument::UpdateAllViews; pSender is the view that asked, or null.
    virtual void OnUpdate(CView* pSender, long lHint, void* pHint) = 0;

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;   // not owned
};

class CDocument : public CCmdTarget {
public:
    ~CDocument() override;
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_views; }
    void UpdateAllViews(CView* pSender, long lHint = 0, void* pHint = nullptr);
    const std::string& GetTitle() const { return m_strTitle; }
    // Sets the title and tells the frame that shows it.
    virtual void SetTitle(const std::string& strTitle);
    void SetTitleListener(std::function<void()> fn) { m_fnTitleChanged = std::move(fn); }

private:
    std::function<void()> m_fnTitleChanged;
    std::vector<CView*> m_views;   // not owned
    std::string m_strTitle;
};
