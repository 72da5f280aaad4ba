// The call stack's frames: unpacking the three lists, the rows, the frame command and its reply.
#include "doc/CallFrames.h"
#include "platform/StringTable.h"
#include "text/StringOps.h"

namespace {
constexpr UINT IDS_FRAME_ROW = 50034;          // frame text, file, line
constexpr char kFrameCommand[] = "frame ";      // part of the channel protocol
constexpr char kFrameReplySeparator = '\x1f';

// The row format with %1, %2 and %3 replaced in one pass, so a replacement is never searched.
std::string FormatRow(const std::string& strFormat, const std::string* args)
{
    std::string out;
    for (size_t i = 0; i < strFormat.size(); ++i) {
        const char c = i + 1 < strFormat.size() ? strFormat[i + 1] : '\0';
        if (strFormat[i] == '%' && c >= '1' && c <= '3') {
            out += args[c - '1'];
            ++i;
        } else {
            out += strFormat[i];
        }
    }
    return out;
}
}

std::vector<std::string> UnpackCallStackList(const std::string& strPacked)
{
    std::vector<std::string> pieces;
    SplitAtByte(strPacked, LIST_SEPARATOR[0], pieces);
    if (!pieces.empty())
        pieces.pop_back();
    return pieces;
}

void CCallFrames::Set(const std::string& strTexts, const std::string& strFiles, const std::string& strLines)
{
    const std::vector<std::string> texts = UnpackCallStackList(strTexts);
    const std::vector<std::string> files = UnpackCallStackList(strFiles);
    const std::vector<std::string> lines = UnpackCallStackList(strLines);
    m_frames.assign(texts.size(), CCallFrame());
    for (size_t i = 0; i < texts.size(); ++i) {
        m_frames[i].strText = texts[i];
        if (i < files.size())
            m_frames[i].strFile = files[i];
        if (i < lines.size())
            m_frames[i].strLine = lines[i];
    }
}

std::string CCallFrames::GetRowText(int i) const
{
    const CCallFrame& f = Get(i);
    const std::string args[3] = {f.strText, FrameFileDisplayName(f.strFile), f.strLine};
    return FormatRow(LoadString(IDS_FRAME_ROW), args);
}

std::string SelectFrameCommand(int nFrame) { return kFrameCommand + std::to_string(nFrame); }

bool ParseFrameReply(const std::string& strReply, std::string& strFile, int& nLine)
{
    const size_t nAt = strReply.rfind(kFrameReplySeparator);
    if (nAt == std::string::npos || !ParseInteger(strReply.substr(nAt + 1), 10, nLine) || nLine < 1)
        return false;
    strFile = strReply.substr(0, nAt);
    return true;
}

std::string FrameFileDisplayName(const std::string& strName)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (const char c : strName) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (b < 0x20 || b == 0x7f)
            out += std::string("\\x{") + hex[b >> 4] + hex[b & 0xf] + "}";
        else
            out += c;
    }
    return out;
}
