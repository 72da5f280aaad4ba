// CCallStackDlg: the call stack the debugger hands over, one row per frame (text, file, line).
// Go to (or a double click) on a frame ends the dialog with IDC_GOTO and the frame, and for a
// frame of this script its line; the document then evaluates in that frame and shows it, in
// whatever file it stands when the run can show any file. Go to is the default button only
// for frames of this script.
#pragma once
#include "doc/CallFrames.h"
#include "paths/Path.h"
#include "ui/BaseDialog.h"
#include <string>
#include <vector>

class CLineListBox;
class QPushButton;

class CCallStackDlg : public CBaseDialog {
public:
    enum : UINT { IDD = 134 };
    enum : int { IDC_FRAMES = 1007, IDC_GOTO = 1009 };

    // pathScript: the document's file; pathBase: the directory frame files are resolved against;
    // the three packed lists of frame texts, files and lines.
    CCallStackDlg(const CPath& pathScript, const CPath& pathBase, const std::string& strTexts,
                  const std::string& strFiles, const std::string& strLines, QWidget* pParent = nullptr);

    // The 1-based line chosen with Go to; 0 until then, and when the frame's line is no number.
    int GetChosenLine() const { return m_nChosenLine; }
    // The frame chosen with Go to (0 innermost); -1 until then.
    int GetChosenFrame() const { return m_nChosenFrame; }
    int GetFrameCount() const { return int(m_texts.size()); }
    CLineListBox* GetFrameList() const { return m_pFrames; }
    QPushButton* GetGotoButton() const { return m_pGoto; }
    QPushButton* GetOkButton() const { return m_pOk; }

    // The frame list's notifications (selection change and double click).
    void OnSelChange();
    void OnGoTo();

protected:
    void OnInitDialog() override;
    bool event(QEvent* e) override;

private:
    // Frame i's file is the document's script.
    bool IsScriptFrame(int i) const;

    CPath m_pathScript;
    CPath m_pathBase;
    std::vector<std::string> m_texts;
    std::vector<std::string> m_files;
    std::vector<std::string> m_lines;
    int m_nChosenLine = 0;
    int m_nChosenFrame = -1;
    CCallFrames m_frames;
    CLineListBox* m_pFrames;
    QPushButton* m_pOk;
    QPushButton* m_pGoto;
};

// Shows the call-stack dialog modally; when it ends with Go to on a frame line of 1 or more, the
// active script view moves to that line, and once the debugger's call that showed the dialog
// has returned, the active document evaluates in the chosen frame (CScriptDoc::SelectFrame).
// Returns the dialog's result.
int ShowCallStackDialog(const CPath& pathScript, const CPath& pathBase, const std::string& strTexts,
                        const std::string& strFiles, const std::string& strLines);
