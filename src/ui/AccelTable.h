// CAccelTable: an accelerator table (key combinations to command identifiers), the registry that
// holds the tables by resource number, and the exception for a table that is not registered.
// Tables are registered by whoever defines them (the resources at start-up, tests).
#pragma once
#include "platform/Types.h"
#include <QKeyCombination>
#include <exception>
#include <vector>

class QKeyEvent;

struct ACCEL {
    QKeyCombination key;
    UINT cmd;
};

class CAccelTable {
public:
    CAccelTable() = default;
    explicit CAccelTable(std::vector<ACCEL> entries) : m_entries(std::move(entries)) {}
    // The command of the first entry matching the key event (keypad modifier ignored); 0 for none.
    UINT Translate(const QKeyEvent* e) const;
    const std::vector<ACCEL>& Entries() const { return m_entries; }

private:
    std::vector<ACCEL> m_entries;
};

using HACCEL = const CAccelTable*;   // not owned: tables live in the registry

// Thrown when a resource asked for by number (such as an accelerator table) does not exist.
class CResourceException : public std::exception {
public:
    const char* what() const noexcept override { return "resource not found"; }
};

// Registers (or replaces) table nID. The registry keeps its own copy for the program's life.
void RegisterAccelerators(UINT nID, std::vector<ACCEL> entries);
// Table nID, or null when none is registered under that number.
HACCEL LoadAccelerators(UINT nID);
