// CNumEdit: a line edit that holds an integer in a range, with a fallback for text that is not
// a number, optional clamping when the focus leaves, and spin steps from a CSpinButton buddy.
// Reading never changes the text; only SetValue (and the focus-loss rewrite) does.
#pragma once
#include <QLineEdit>

class CSpinButton;

constexpr unsigned NEF_EMPTYISFALLBACK = 1;   // an empty text means the fallback
constexpr unsigned NEF_CLAMPONKILLFOCUS = 2;  // rewrite the value, clamped, when the focus leaves
constexpr unsigned NEF_SNAPTOSTEP = 4;        // spin steps snap to multiples of the step

class CNumEdit : public QLineEdit {
public:
    explicit CNumEdit(QWidget* pParent = nullptr);

    void SetFlags(unsigned nFlags) { m_nFlags = nFlags; }
    unsigned GetFlags() const { return m_nFlags; }
    // Throws CAppException(E_INVALIDARG) when max < min or the fallback lies outside.
    void SetRange(int nMin, int nMax, int nFallback);
    int GetMin() const { return m_nMin; }
    int GetMax() const { return m_nMax; }
    void SetStep(int nStep) { m_nStep = nStep; }
    int GetStep() const { return m_nStep; }
    void SetRadix(int nRadix) { m_nRadix = nRadix; }

    // The value of the text. Status: 0 in range, 1 raised to the minimum, 2 lowered to the
    // maximum, 3 not a number (the fallback), 4 empty with NEF_EMPTYISFALLBACK (the fallback).
    int GetValue(int* pStatus = nullptr) const;
    // Clamps nValue into the range and shows it (a minus sign only in radix 10); the text is
    // only set when it differs.
    void SetValue(int nValue);
    // The up-down buddy's step of nDelta (-1 is the up arrow). Throws CAppException(E_FAIL)
    // when pSpin is not this edit's buddy.
    void OnDeltaPos(const CSpinButton& spin, int nDelta);

    // The text as a number in nRadix (leading blanks skipped, anything after the digits
    // ignored); false when no digit was read. Values beyond int are held at its limits.
    static bool ParseNumber(const QString& text, int nRadix, int& nValue);
    static QString FormatNumber(int nValue, int nRadix);
    // The spin step's result before clamping.
    static int StepValue(int nValue, int nDelta, int nStep, bool bSnap);

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    int m_nMin = 0;
    int m_nMax = 99;
    int m_nFallback = 0;
    int m_nStep = 1;
    int m_nRadix = 10;
    unsigned m_nFlags = 0;
};
