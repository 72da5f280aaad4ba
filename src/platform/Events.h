// Window messages as Qt events: one event type per message number (QEvent::User + number), and
// the command event that carries a command identifier. The numbers are fixed constants, so an
// event's type is the same wherever the message is posted.
#pragma once
#include "platform/Types.h"
#include <QEvent>
#include <cstdint>

constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_EVALTIP = 0x8001;          // new values arrived for the script pane's tip
constexpr UINT WM_OPTIONSCHANGED = 0x8064;   // wParam: change flags, bit 0 = colouring changed
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_KICKIDLE = 0x036A;
constexpr unsigned OCF_COLORING = 1;         // WM_OPTIONSCHANGED flag: the colouring changed

// A private message with its two parameters.
class CMessageEvent : public QEvent {
public:
    CMessageEvent(UINT message, intptr_t wParam = 0, intptr_t lParam = 0);
    static QEvent::Type TypeOf(UINT message);
    // The message number when the event is a CMessageEvent, else 0.
    static UINT MessageOf(const QEvent* e);
    UINT m_nMessage;
    intptr_t m_wParam;
    intptr_t m_lParam;
};

// WM_COMMAND: a command identifier posted or sent to a window.
class CCommandEvent : public CMessageEvent {
public:
    explicit CCommandEvent(UINT nID) : CMessageEvent(WM_COMMAND, nID, 0), m_nID(nID) {}
    UINT m_nID;
};
