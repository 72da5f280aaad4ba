// Doc/view: hints reach every view but the sender; a view that goes away leaves its document.
#include "platform/Document.h"
#include <gtest/gtest.h>
#include <memory>

namespace {
class View : public CView {
public:
    void OnUpdate(CView* pSender, long lHint, void*) override { hints.push_back({pSender, lHint}); }
    std::vector<std::pair<CView*, long>> hints;
};
}

TEST(Document, UpdateAllViewsSkipsTheSender)
{
    CDocument doc;
    View a, b;
    doc.AddView(&a);
    doc.AddView(&b);
    doc.UpdateAllViews(&a, 3);
    EXPECT_TRUE(a.hints.empty());
    ASSERT_EQ(b.hints.size(), 1u);
    EXPECT_EQ(b.hints[0].second, 3);
    doc.UpdateAllViews(nullptr, 1);
    EXPECT_EQ(a.hints.size(), 1u);
    EXPECT_EQ(a.GetDocument(), &doc);
}

TEST(Document, DestroyedViewLeavesAndDocumentOutlivesNothing)
{
    auto doc = std::make_unique<CDocument>();
    auto v = std::make_unique<View>();
    doc->AddView(v.get());
    { View temp; doc->AddView(&temp); }
    EXPECT_EQ(doc->GetViews().size(), 1u);
    doc.reset();
    EXPECT_EQ(v->GetDocument(), nullptr);
}
