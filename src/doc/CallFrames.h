// CCallFrames: the call stack as the debugger last gave it (ShowCallStack, innermost frame
// first) and the row texts it is shown with; the "frame N" command and its reply. Holds no
// widgets and sends nothing itself: the document asks and keeps one of these.
#pragma once
#include <string>
#include <vector>

// A packed list (pieces each ended by the list separator) split into its pieces; the empty
// remainder after the last separator is dropped.
std::vector<std::string> UnpackCallStackList(const std::string& strPacked);

struct CCallFrame {
    std::string strText;   // the frame's value text: "main::f(3)", "eval {...}", "main"
    std::string strFile;   // as Perl names it, raw bytes
    std::string strLine;   // 1-based, decimal, as the debugger sent it
};

class CCallFrames {
public:
    // Replaces the frames with those of the three packed lists (entry i of each is frame i; a
    // shorter list leaves the field empty).
    void Set(const std::string& strTexts, const std::string& strFiles, const std::string& strLines);
    void Clear() { m_frames.clear(); }
    int GetCount() const { return int(m_frames.size()); }
    // Frame i, 0 <= i < GetCount().
    const CCallFrame& Get(int i) const { return m_frames[size_t(i)]; }
    // Frame i as a row shows it (string 50034: text, file, line), the file's control characters
    // escaped; bytes.
    std::string GetRowText(int i) const;

private:
    std::vector<CCallFrame> m_frames;
};

// "frame N": evaluations run in frame N (0 innermost) until the script resumes.
// Part of the channel protocol: change both sides.
std::string SelectFrameCommand(int nFrame);
// The reply of "frame N" without its line end: FILE 0x1F LINE where the frame stands. False
// for anything else (the debugger's "error: no frame N", a line that is no number).
bool ParseFrameReply(const std::string& strReply, std::string& strFile, int& nLine);
// A file name as a row shows it: tab, LF and CR as \t, \n and \r, the other control characters
// as \x{hh}, as the debugger writes value texts; all other bytes as they are.
std::string FrameFileDisplayName(const std::string& strName);
