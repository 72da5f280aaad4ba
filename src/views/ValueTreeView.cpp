// CValueTreeView: the one root from an expression and its value, and opening it.
#include "views/ValueTreeView.h"

void CValueTreeView::LoadNames()
{
    m_names.clear();
    if (!m_strExpr.empty())
        m_names.push_back(m_strExpr);
}

void CValueTreeView::SetValue(const std::string& strExpr, const std::string& strValue)
{
    m_strExpr = strExpr;
    GetRequestText();
    if (!strExpr.empty())
        SetValues(strValue);
}

bool CValueTreeView::OpenRoot()
{
    if (GetTrailingRow() == 0)
        return false;
    if (!GetTree().GetRoot(0).bOpen)
        ExpandRow(0);
    return GetTree().GetRoot(0).bOpen;
}
