// CFontSpec: attribute bookkeeping, the profile text form and the LOGFONT / QFont conversions.
#include "settings/FontSpec.h"
#include "platform/SysColor.h"
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <cstring>

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const int64_t num = int64_t(a) * b;
    const int64_t half = (c < 0 ? -int64_t(c) : int64_t(c)) / 2;
    const bool negative = (num < 0) != (c < 0);
    const int64_t absNum = num < 0 ? -num : num;
    const int64_t absDen = c < 0 ? -int64_t(c) : int64_t(c);
    const int64_t q = (absNum + half) / absDen;
    return int(negative ? -q : q);
}

void CFontSpec::SetFace(const std::string& face, uint8_t charset, uint8_t pitchAndFamily)
{
    m_strFace = face;
    m_nCharset = charset;
    m_nPitchAndFamily = pitchAndFamily;
    m_nMask |= FSA_FACE;
    m_nDefaults &= ~uint32_t(FSA_FACE);
}

void CFontSpec::SetSize(int twips)
{
    m_nSize = twips;
    m_nMask |= FSA_SIZE;
    m_nDefaults &= ~uint32_t(FSA_SIZE);
}

void CFontSpec::SetColor(COLORREF clr)
{
    m_clrColor = clr;
    m_nMask |= FSA_COLOR;
    m_nDefaults &= ~uint32_t(FSA_COLOR);
}

void CFontSpec::SetStyles(uint32_t bits, bool on)
{
    bits &= FSA_STYLES;
    if (on)
        m_nStyles |= bits;
    else
        m_nStyles &= ~bits;
    m_nMask |= bits;
    m_nDefaults &= ~bits;
}

void CFontSpec::ResetFace()
{
    m_strFace.clear();
    m_nCharset = 0;
    m_nPitchAndFamily = 0;
    m_nMask |= FSA_FACE;
    m_nDefaults |= FSA_FACE;
}

void CFontSpec::ResetSize()
{
    m_nSize = 0;
    m_nMask |= FSA_SIZE;
    m_nDefaults |= FSA_SIZE;
}

void CFontSpec::ResetColor()
{
    m_clrColor = 0;
    m_nMask |= FSA_COLOR;
    m_nDefaults |= FSA_COLOR;
}

void CFontSpec::ResetStyles(uint32_t bits)
{
    bits &= FSA_STYLES;
    m_nStyles &= ~bits;
    m_nMask |= bits;
    m_nDefaults |= bits;
}

void CFontSpec::ControlFace(bool control)
{
    if (control) {
        m_nMask |= FSA_FACE;
    } else {
        ResetFace();
        m_nMask &= ~uint32_t(FSA_FACE);
    }
}

void CFontSpec::ControlSize(bool control)
{
    if (control) {
        m_nMask |= FSA_SIZE;
    } else {
        ResetSize();
        m_nMask &= ~uint32_t(FSA_SIZE);
    }
}

void CFontSpec::ControlColor(bool control)
{
    if (control) {
        m_nMask |= FSA_COLOR;
    } else {
        ResetColor();
        m_nMask &= ~uint32_t(FSA_COLOR);
    }
}

void CFontSpec::ControlStyles(uint32_t bits, bool control)
{
    bits &= FSA_STYLES;
    if (control) {
        m_nMask |= bits;
    } else {
        ResetStyles(bits);
        m_nMask &= ~bits;
    }
}

bool CFontSpec::AreStylesControlled(uint32_t bits) const
{
    bits &= FSA_STYLES;
    return (m_nMask & bits) == bits;
}

bool CFontSpec::AreStylesDefault(uint32_t bits) const
{
    bits &= FSA_STYLES;
    return (m_nDefaults & bits) == bits;
}

bool CFontSpec::AreStylesSet(uint32_t bits) const
{
    bits &= FSA_STYLES;
    return (m_nStyles & bits) == bits;
}

COLORREF CFontSpec::GetColor(bool noAutomatic) const
{
    if (m_clrColor != CLR_AUTOMATIC)
        return m_clrColor;
    return noAutomatic ? CLR_AUTOMATIC : SysColor(COLOR_WINDOWTEXT);
}

namespace {
void AppendHex(std::string& text, uint32_t value)
{
    static const char digits[] = "0123456789abcdef";
    char buf[8];
    int n = 0;
    do {
        buf[n++] = digits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (n > 0)
        text += buf[--n];
}

// Reads the fields of the text form one after another. Each field starts one character after
// the end of the previous one; a field that starts at or beyond the end of the text is not read.
class FieldReader {
public:
    explicit FieldReader(const std::string& text) : m_text(text) {}

    // A number in base 16 (leading blanks and a sign allowed, as strtoul reads it), truncated
    // to 32 bits so that the two's complement form written for negative values reads back.
    bool Number(uint32_t& value)
    {
        if (m_pos >= m_text.size())
            return false;
        const char* start = m_text.c_str() + m_pos;
        char* end = nullptr;
        const unsigned long long n = std::strtoull(start, &end, 16);
        value = uint32_t(n);
        m_pos += size_t(end - start) + 1;
        return true;
    }

    // The text up to the next comma or the end.
    bool Text(std::string& value)
    {
        if (m_pos >= m_text.size())
            return false;
        size_t comma = m_text.find(',', m_pos);
        if (comma == std::string::npos)
            comma = m_text.size();
        value = m_text.substr(m_pos, comma - m_pos);
        m_pos = comma + 1;
        return true;
    }

private:
    const std::string& m_text;
    size_t m_pos = 0;
};

// Cuts a UTF-8 text to at most max bytes without splitting a character.
size_t Utf8Cut(const std::string& text, size_t max)
{
    if (text.size() <= max)
        return text.size();
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return n;
}
}

void CFontSpec::ToFontSpecString(std::string& text) const
{
    text.clear();
    const uint32_t either = m_nMask | m_nDefaults;
    AppendHex(text, m_nMask);
    text += ',';
    AppendHex(text, m_nDefaults);
    if (either & FSA_FACE) {
        text += ',';
        text += m_strFace;
        text += ',';
        AppendHex(text, m_nCharset);
        text += ',';
        AppendHex(text, m_nPitchAndFamily);
    }
    if (either & FSA_SIZE) {
        text += ',';
        AppendHex(text, uint32_t(m_nSize));
    }
    if (either & FSA_COLOR) {
        text += ',';
        AppendHex(text, m_clrColor);
    }
    if (either & FSA_STYLES) {
        text += ',';
        AppendHex(text, m_nStyles);
    }
}

std::string CFontSpec::ToFontSpecString() const
{
    std::string text;
    ToFontSpecString(text);
    return text;
}

void CFontSpec::FromFontSpecString(const std::string& text)
{
    FieldReader in(text);
    uint32_t n = 0;
    if (!in.Number(m_nMask) || !in.Number(m_nDefaults))
        return;
    const uint32_t either = m_nMask | m_nDefaults;
    if (either & FSA_FACE) {
        if (!in.Text(m_strFace))
            return;
        if (!in.Number(n))
            return;
        m_nCharset = uint8_t(n);
        if (!in.Number(n))
            return;
        m_nPitchAndFamily = uint8_t(n);
    }
    if (either & FSA_SIZE) {
        if (!in.Number(n))
            return;
        m_nSize = int32_t(n);
    }
    if (either & FSA_COLOR) {
        if (!in.Number(m_clrColor))
            return;
    }
    if (either & FSA_STYLES)
        in.Number(m_nStyles);
}

int CFontSpec::ScreenDpiY()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInchY());
    }
    return 96;
}

void CFontSpec::ToLogFont(LOGFONT& lf, int dpiY) const
{
    lf = LOGFONT();
    if (dpiY <= 0)
        dpiY = ScreenDpiY();
    lf.lfHeight = -MulDiv(m_nSize, dpiY, 1440);
    lf.lfWeight = (m_nStyles & FS_BOLD) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (m_nStyles & FS_ITALIC) ? 1 : 0;
    lf.lfUnderline = (m_nStyles & FS_UNDERLINE) ? 1 : 0;
    lf.lfStrikeOut = (m_nStyles & FS_STRIKEOUT) ? 1 : 0;
    lf.lfCharSet = m_nCharset;
    lf.lfPitchAndFamily = m_nPitchAndFamily;
    const size_t n = Utf8Cut(m_strFace, sizeof(lf.lfFaceName) - 1);
    std::memcpy(lf.lfFaceName, m_strFace.data(), n);
    lf.lfFaceName[n] = '\0';
}

void CFontSpec::FromLogFont(const LOGFONT& lf, int dpiY)
{
    if (dpiY <= 0)
        dpiY = ScreenDpiY();
    if (m_nMask & FSA_FACE) {
        SetFace(std::string(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof(lf.lfFaceName))),
                lf.lfCharSet, lf.lfPitchAndFamily);
    }
    if (m_nMask & FSA_SIZE)
        SetSize(MulDiv(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, 1440, dpiY));
    if (m_nMask & FS_BOLD)
        SetStyles(FS_BOLD, (lf.lfWeight & 0xFFFF) == FW_BOLD);
    if (m_nMask & FS_ITALIC)
        SetStyles(FS_ITALIC, lf.lfItalic != 0);
    if (m_nMask & FS_UNDERLINE)
        SetStyles(FS_UNDERLINE, lf.lfUnderline != 0);
    if (m_nMask & FS_STRIKEOUT)
        SetStyles(FS_STRIKEOUT, lf.lfStrikeOut != 0);
}

QString FontFamilyFor(const QString& face)
{
    if (face.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        || QFontDatabase::hasFamily(face))
        return face;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QFont FontFromLogFont(const LOGFONT& lf)
{
    QFont font;
    if (lf.lfFaceName[0])
        font.setFamily(FontFamilyFor(QString::fromUtf8(lf.lfFaceName)));
    if (lf.lfHeight != 0)
        font.setPixelSize(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight);
    font.setBold(lf.lfWeight >= FW_BOLD);
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfPitchAndFamily & FIXED_PITCH) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::Monospace);
    }
    return font;
}

QFont CFontSpec::ToQFont(int dpiY) const
{
    LOGFONT lf;
    ToLogFont(lf, dpiY);
    return FontFromLogFont(lf);
}

void CFontSpec::FromQFont(const QFont& font, int dpiY)
{
    if (dpiY <= 0)
        dpiY = ScreenDpiY();
    LOGFONT lf;
    const std::string face = font.family().toStdString();
    const size_t n = Utf8Cut(face, sizeof(lf.lfFaceName) - 1);
    std::memcpy(lf.lfFaceName, face.data(), n);
    lf.lfFaceName[n] = '\0';
    lf.lfCharSet = m_nCharset;
    lf.lfPitchAndFamily = font.fixedPitch() ? (FIXED_PITCH | FF_MODERN) : 0;
    lf.lfHeight = font.pixelSize() > 0 ? -font.pixelSize() : -qRound(font.pointSizeF() * dpiY / 72.0);
    lf.lfWeight = font.bold() ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    FromLogFont(lf, dpiY);
    // A size given in points keeps its exact value rather than the pixel-rounded one.
    if ((m_nMask & FSA_SIZE) && font.pixelSize() <= 0 && font.pointSizeF() > 0)
        SetSize(qRound(font.pointSizeF() * 20.0));
}

bool CFontSpec::operator==(const CFontSpec& o) const
{
    return m_nMask == o.m_nMask && m_nDefaults == o.m_nDefaults && m_strFace == o.m_strFace
        && m_nCharset == o.m_nCharset && m_nPitchAndFamily == o.m_nPitchAndFamily
        && m_clrColor == o.m_clrColor && m_nSize == o.m_nSize && m_nStyles == o.m_nStyles;
}
