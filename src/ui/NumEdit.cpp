// CNumEdit: reading and writing the number, clamping, spin steps with optional snapping.
#include "ui/NumEdit.h"
#include "platform/AppException.h"
#include "ui/SpinButton.h"
#include <QFocusEvent>
#include <climits>

CNumEdit::CNumEdit(QWidget* pParent) : QLineEdit(pParent) {}

void CNumEdit::SetRange(int nMin, int nMax, int nFallback)
{
    m_nMin = nMin;
    if (nMax < nMin)
        ThrowAppException(E_INVALIDARG);
    m_nMax = nMax;
    if (nFallback < nMin || nFallback > nMax)
        ThrowAppException(E_INVALIDARG);
    m_nFallback = nFallback;
}

bool CNumEdit::ParseNumber(const QString& text, int nRadix, int& nValue)
{
    if (nRadix < 2 || nRadix > 36)
        return false;
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool bNegative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        bNegative = text[i] == u'-';
        ++i;
    }
    long long n = 0;
    bool bDigits = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'z')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'Z')
            d = c - u'A' + 10;
        if (d < 0 || d >= nRadix)
            break;
        bDigits = true;
        if (n <= (long long)INT_MAX + 1)
            n = n * nRadix + d;
    }
    if (!bDigits)
        return false;
    if (bNegative)
        n = -n;
    nValue = n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : int(n);
    return true;
}

QString CNumEdit::FormatNumber(int nValue, int nRadix)
{
    if (nRadix < 2 || nRadix > 36)
        nRadix = 10;
    if (nRadix == 10)
        return QString::number(nValue);
    return QString::number(static_cast<unsigned>(nValue), nRadix);
}

int CNumEdit::GetValue(int* pStatus) const
{
    int nStatus = 0;
    int nValue = 0;
    const QString t = text();
    if ((m_nFlags & NEF_EMPTYISFALLBACK) && t.isEmpty()) {
        nValue = m_nFallback;
        nStatus = 4;
    } else if (!ParseNumber(t, m_nRadix, nValue)) {
        nValue = m_nFallback;
        nStatus = 3;
    } else if (nValue < m_nMin) {
        nValue = m_nMin;
        nStatus = 1;
    } else if (nValue > m_nMax) {
        nValue = m_nMax;
        nStatus = 2;
    }
    if (pStatus)
        *pStatus = nStatus;
    return nValue;
}

void CNumEdit::SetValue(int nValue)
{
    nValue = nValue < m_nMin ? m_nMin : nValue > m_nMax ? m_nMax : nValue;
    const QString t = FormatNumber(nValue, m_nRadix);
    if (t != text())
        setText(t);
}

int CNumEdit::StepValue(int nValue, int nDelta, int nStep, bool bSnap)
{
    const long long v = nValue, d = nDelta, s = nStep;
    long long r;
    if (!bSnap || s == 0 || v % s == 0)
        r = v - d * s;
    else if (d > 0)
        r = v / s * s;
    else
        r = (v / s + 1) * s;
    return r > INT_MAX ? INT_MAX : r < INT_MIN ? INT_MIN : int(r);
}

void CNumEdit::OnDeltaPos(const CSpinButton& spin, int nDelta)
{
    if (spin.GetBuddy() != this)
        ThrowAppException(E_FAIL);
    SetValue(StepValue(GetValue(), nDelta, m_nStep, (m_nFlags & NEF_SNAPTOSTEP) != 0));
}

void CNumEdit::focusOutEvent(QFocusEvent* e)
{
    if ((m_nFlags & NEF_CLAMPONKILLFOCUS) && !((m_nFlags & NEF_EMPTYISFALLBACK) && text().isEmpty()))
        SetValue(GetValue());
    QLineEdit::focusOutEvent(e);
}
