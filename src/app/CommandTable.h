// The frame's commands: menu placement, text, shortcut and tool-bar image of each command
// identifier. One table feeds the menus, the tool bar and the accelerators.
#pragma once
#include <QKeySequence>
#include <vector>

struct CommandInfo {
    unsigned nID;
    const char* menu;        // "File", "Edit", "View", "Debug", "Tools", "Help"
    const char* text;        // menu text with & mnemonic
    QKeySequence::StandardKey standardKey;   // QKeySequence::UnknownKey when shortcut is used
    const char* shortcut;    // portable text form, or nullptr
    const char* icon;        // image name under :/icons, or nullptr
    bool bSeparatorBefore;
};

const std::vector<CommandInfo>& FrameCommands();
// The tool bar's commands in order; 0 stands for a separator.
const std::vector<unsigned>& ToolBarCommands();
