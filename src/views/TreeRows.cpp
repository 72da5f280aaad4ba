// A value tree's row texts.
#include "views/TreeRows.h"
#include "platform/StringTable.h"

namespace {
constexpr UINT IDS_MORE = 50500;
constexpr char kIndent[] = "  ";     // per level of depth
constexpr char kAssign[] = " = ";
constexpr char kFlagsLead[] = "  (";
constexpr char kFlagsTrail[] = ")";
}

CTreeRowText TreeRowText(const CValueTree::CRow& row, const std::string& strLabel, bool bLabelOnly,
                         const std::string& strExtraFlags)
{
    const CValueTree::CNode& node = *row.pNode;
    CTreeRowText out;
    const int nDepth = node.nDepth + (row.bMore ? 1 : 0);
    for (int i = 0; i < nDepth; ++i)
        out.strText += kIndent;
    out.nGlyphAt = out.strText.size();
    if (row.bMore) {
        out.strText += kGlyphNone;
        const long long nLeft = node.rec.nChildren - (long long)node.children.size();
        out.strText += FormatString1(IDS_MORE, QString::number(nLeft)).toStdString();
        return out;
    }
    out.strText += node.bOpen ? kGlyphOpen : CValueTree::HasChildren(node) ? kGlyphClosed : kGlyphNone;
    if (node.pParent) {
        out.strText += EscapeInvalidUtf8(node.rec.strName) + kAssign + EscapeInvalidUtf8(ShownValue(node.rec));
    } else {
        out.strText += EscapeInvalidUtf8(strLabel);
        if (!bLabelOnly)
            out.strText += kAssign + EscapeInvalidUtf8(node.rec.strValue);
    }
    std::string flags = strExtraFlags;
    const std::string own = node.bLoaded || node.pParent ? FlagsText(node.rec) : std::string();
    if (!own.empty())
        flags += (flags.empty() ? "" : ", ") + own;
    if (!flags.empty()) {
        out.nFlagsAt = out.strText.size();
        out.strText += kFlagsLead + EscapeInvalidUtf8(flags) + kFlagsTrail;
    }
    return out;
}

std::string TreeRowValue(const CValueTree::CRow& row)
{
    return row.bMore ? std::string() : row.pNode->rec.strValue;
}
