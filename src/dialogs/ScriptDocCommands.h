// CScriptDocCommands: the debugger commands of a script document (menu, tool bar, keys) with
// their update handlers: the execution commands, breakpoints, the debugger dialogs and Break,
// and the console's transcript, which lives as long as the document.
// Each command goes through the document's channel; a refused one is signalled there.
#pragma once
#include "dialogs/ConsoleTranscript.h"
#include "platform/CmdTarget.h"
#include <string>
#include <vector>

class CScriptDoc;

class CScriptDocCommands : public CCmdTarget {
public:
    // doc: the document whose commands these are (not owned; outlives this object).
    explicit CScriptDocCommands(CScriptDoc& doc);

private:
    void Queue(const std::string& strCommand, bool bFollow);
    void OnConsole();
    void OnBreakpoints();
    void OnBreakpointHere();
    // Removes the caret line's breakpoint, or sets one there (without a condition) when the
    // debugger says the line can take one; a line that cannot is said in the message pane.
    void OnToggleBreakpoint();
    void OnEvaluate();
    void OnExecToCaret();
    void OnShowLine();
    void OnAtCaret();
    void OnDebuggerCommand();
    // Protocol 2 (ScriptDocFileCommands.cpp): Open file of the run, Open file, disabling the
    // caret line's breakpoint, and its properties in the shown file.
    void RegisterRunFileCommands();
    void OnOpenRunFile();
    void OnOpenFile();
    void OnEnableBreakpoint();
    void OnFileBreakpointHere(int nCaret);
    // Enabled while a debug run is active (the debugger has named the script).
    void EnableInRun(CCmdUI* pUI) const;
    // Also needs a caret line in the script view.
    void EnableAtCaret(CCmdUI* pUI) const;

    CScriptDoc& m_doc;
    CConsoleTranscript m_consoleTranscript;   // kept while the dialog is closed and opened again
    std::vector<std::string> m_seenRunFiles;  // the files of the run listed last (Open file of the run)
};

// Gives the document its debugger commands and the call-stack dialog; the application calls it
// once after creating the document.
void RegisterScriptDocCommands(CScriptDoc& doc);
