// Accelerator tables: matching key events and the registry by resource number.
#include "ui/AccelTable.h"
#include <QKeyEvent>
#include <map>
#include <memory>

UINT CAccelTable::Translate(const QKeyEvent* e) const
{
    if (!e || e->key() == 0 || e->key() == Qt::Key_unknown)
        return 0;
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const QKeyCombination pressed(mods, Qt::Key(e->key()));
    for (const ACCEL& a : m_entries)
        if (a.key == pressed)
            return a.cmd;
    return 0;
}

namespace {
std::map<UINT, std::unique_ptr<CAccelTable>>& Registry()
{
    static std::map<UINT, std::unique_ptr<CAccelTable>> tables;
    return tables;
}
}

void RegisterAccelerators(UINT nID, std::vector<ACCEL> entries)
{
    auto& slot = Registry()[nID];
    if (slot)
        *slot = CAccelTable(std::move(entries));   // keeps handed-out pointers valid
    else
        slot = std::make_unique<CAccelTable>(std::move(entries));
}

HACCEL LoadAccelerators(UINT nID)
{
    const auto it = Registry().find(nID);
    return it == Registry().end() ? nullptr : it->second.get();
}
