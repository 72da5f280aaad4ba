// Help: the HTML manual in docs/, opened in the desktop's browser at the topic of a help context.
// A context n maps to the anchor "ctx<hex n>" (for example 0x50418 -> #ctx50418) when the manual
// has it, else to the manual's index. Tests replace the opener with a hook.
#pragma once
#include "platform/Types.h"
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>

constexpr UINT HELP_CONTEXT = 1;
constexpr UINT HELP_FINDER = 11;
constexpr UINT HELP_CONTEXTPOPUP = 8;
constexpr UINT HELP_CONTEXTMENU = 10;
constexpr UINT HELP_WM_HELP = 12;

// The application's help call: the command is adjusted (1 -> 8, 3803 -> 1) and help for the main
// window's resource (high word 2, low word 128) opens the index; then the topic is shown.
void AfxWinHelp(uint32_t dwData, UINT nCmd);
// The page shown for a help context: the topic's anchor when the manual has one, else the index.
QUrl HelpUrlFor(uint32_t dwContext);
// The manual's index page: docs/index.html next to the program, installed, or in the source tree.
QString HelpIndexFile();

// Tests: every page goes to the hook instead of the browser. Null restores the browser, which
// shows the page through the desktop's opener; when it cannot (no opener, no browser set up, no
// manual), a message box says so and names the manual's file.
void SetHelpHook(std::function<void(const QUrl&)> hook);
