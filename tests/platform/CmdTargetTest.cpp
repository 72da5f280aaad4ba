// Command routing: the order view, document, frame, application; updates; the disabled rule.
#include "platform/CmdTarget.h"
#include <QAction>
#include <gtest/gtest.h>
#include <string>

namespace {
class Target : public CCmdTarget {
public:
    explicit Target(std::string name, std::string* log) : m_name(std::move(name)), m_log(log) {}
    void Handle(UINT id) { OnCommand(id, [this] { *m_log += m_name; }); }
    void HandleRange(UINT a, UINT b) { OnCommandRange(a, b, [this](UINT id) { *m_log += m_name + std::to_string(id); }); }
    void Update(UINT id, bool on) { OnUpdateCommand(id, [on](CCmdUI* ui) { ui->Enable(on); }); }

private:
    std::string m_name;
    std::string* m_log;
};
}

TEST(CommandRouter, FirstTargetInTheChainWins)
{
    std::string log;
    Target view("view", &log), doc("doc", &log), frame("frame", &log), app("app", &log);
    CCommandRouter router([&] { return std::vector<CCmdTarget*>{&view, &doc, &frame, &app}; });
    doc.Handle(1);
    frame.Handle(1);
    app.Handle(2);
    frame.HandleRange(10, 20);
    EXPECT_TRUE(router.Execute(1));
    EXPECT_EQ(log, "doc");
    log.clear();
    EXPECT_TRUE(router.Execute(2));
    EXPECT_EQ(log, "app");
    log.clear();
    EXPECT_TRUE(router.Execute(15));
    EXPECT_EQ(log, "frame15");
    EXPECT_FALSE(router.Execute(3));
}

TEST(CommandRouter, NullTargetsAreSkipped)
{
    std::string log;
    Target app("app", &log);
    app.Handle(1);
    CCommandRouter router([&] { return std::vector<CCmdTarget*>{nullptr, nullptr, &app}; });
    EXPECT_TRUE(router.Execute(1));
    EXPECT_EQ(log, "app");
}

TEST(CommandRouter, UpdateHandlerDecidesElseHandlerPresence)
{
    std::string log;
    Target view("view", &log), frame("frame", &log);
    CCommandRouter router([&] { return std::vector<CCmdTarget*>{&view, &frame}; });
    frame.Handle(1);            // handled, no update handler: enabled
    view.Update(2, false);      // update handler says off
    frame.Handle(2);
    QAction a1, a2, a3;
    struct { UINT id; QAction* action; bool want; } cases[] = {{1, &a1, true}, {2, &a2, false}, {3, &a3, false}};
    for (auto& c : cases) {
        c.action->setEnabled(!c.want);
        CCmdUI ui;
        ui.m_nID = c.id;
        ui.m_pAction = c.action;
        router.Update(&ui);
        EXPECT_EQ(ui.m_bEnabled, c.want) << c.id;
        EXPECT_EQ(c.action->isEnabled(), c.want) << c.id;
    }
    EXPECT_EQ(log, "");   // updating never runs a command
}
