// CFontSpec: a font described as a set of attributes, each either left alone, controlled with a
// value, or controlled at its default. Stored in the profile as one comma-separated text, turned
// into a LOGFONT (and from there a QFont) when a window creates its font.
// A plain value class: no profile access, no widgets.
#pragma once
#include "platform/Types.h"
#include <QFont>
#include <cstdint>
#include <string>

// A font as a plain record of attributes: what a CFontSpec is applied to and a QFont is made from.
struct LOGFONT {
    int32_t lfHeight = 0;   // negative: character height in pixels
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;   // 400 normal, 700 bold
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;   // low bits pitch (1 fixed, 2 variable), high nibble family
    char lfFaceName[32] = {};      // zero-terminated UTF-8, at most 31 bytes
};

// The Qt font a LOGFONT describes (face, pixel height, weight, styles, fixed pitch), with the
// face's family as FontFamilyFor gives it.
QFont FontFromLogFont(const LOGFONT& lf);
// The family a font of the given face is made with: the face itself when the font system has it
// (or no application with fonts is running), else the desktop's fixed-pitch family, so that a
// face the machine lacks (the built-in default Monospace, which names no installed family, or a
// Courier New from another machine's profile) gives the fixed font at the stored size rather
// than whatever fontconfig substitutes for it. An empty face stays empty (the application's font).
QString FontFamilyFor(const QString& face);

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr uint8_t FIXED_PITCH = 0x01;
constexpr uint8_t FF_MODERN = 0x30;

// a * b / c in 64 bits, rounded half away from zero (point and pixel sizes scale with it);
// -1 when c is 0.
int MulDiv(int a, int b, int c);

class CFontSpec {
public:
    enum : uint32_t {
        FSA_FACE = 0x40000000,    // face name, charset and pitch-and-family
        FSA_SIZE = 0x20000000,
        FSA_COLOR = 0x10000000,
        FSA_STYLES = 0x000FFFFF,  // one bit per style
    };
    enum : uint32_t {
        FS_BOLD = 1,
        FS_ITALIC = 2,
        FS_UNDERLINE = 4,
        FS_STRIKEOUT = 8,
    };

    void SetFace(const std::string& face, uint8_t charset, uint8_t pitchAndFamily);
    void SetSize(int twips);
    void SetColor(COLORREF clr);
    void SetColorAutomatic() { SetColor(CLR_AUTOMATIC); }
    void SetStyles(uint32_t bits, bool on);

    void ResetFace();
    void ResetSize();
    void ResetColor();
    void ResetStyles(uint32_t bits);

    void ControlFace(bool control);
    void ControlSize(bool control);
    void ControlColor(bool control);
    void ControlStyles(uint32_t bits, bool control);

    bool IsFaceControlled() const { return (m_nMask & FSA_FACE) != 0; }
    bool IsSizeControlled() const { return (m_nMask & FSA_SIZE) != 0; }
    bool IsColorControlled() const { return (m_nMask & FSA_COLOR) != 0; }
    bool IsFaceDefault() const { return (m_nDefaults & FSA_FACE) != 0; }
    bool IsSizeDefault() const { return (m_nDefaults & FSA_SIZE) != 0; }
    bool IsColorDefault() const { return (m_nDefaults & FSA_COLOR) != 0; }
    // For style bits: all of the given bits controlled / at their default / set.
    bool AreStylesControlled(uint32_t bits) const;
    bool AreStylesDefault(uint32_t bits) const;
    bool AreStylesSet(uint32_t bits) const;

    const std::string& GetFace() const { return m_strFace; }
    uint8_t GetCharset() const { return m_nCharset; }
    uint8_t GetPitchAndFamily() const { return m_nPitchAndFamily; }
    int GetSize() const { return m_nSize; }   // twips
    uint32_t GetControlledStyles() const { return m_nMask & FSA_STYLES; }
    uint32_t GetStyles() const { return m_nStyles; }
    uint32_t GetMask() const { return m_nMask; }
    uint32_t GetDefaults() const { return m_nDefaults; }
    // The colour; an automatic colour gives CLR_AUTOMATIC when noAutomatic is set, else the
    // system's window text colour.
    COLORREF GetColor(bool noAutomatic) const;

    // The profile text form: the two masks, then the fields the masks name, in lower-case hex.
    void ToFontSpecString(std::string& text) const;
    std::string ToFontSpecString() const;
    // Reads the fields back; fields the text does not reach keep their values.
    void FromFontSpecString(const std::string& text);

    // dpiY is the vertical resolution in pixels per inch; 0 means the screen's.
    void ToLogFont(LOGFONT& lf, int dpiY = 0) const;
    void FromLogFont(const LOGFONT& lf, int dpiY = 0);
    // The same conversions through a LOGFONT, for Qt's font objects.
    QFont ToQFont(int dpiY = 0) const;
    void FromQFont(const QFont& font, int dpiY = 0);

    bool operator==(const CFontSpec& o) const;
    bool operator!=(const CFontSpec& o) const { return !(*this == o); }

    // The screen's vertical resolution (96 without a screen).
    static int ScreenDpiY();

private:
    uint32_t m_nMask = 0;       // attributes this description sets
    uint32_t m_nDefaults = 0;   // controlled attributes that are at their default
    std::string m_strFace;      // UTF-8
    uint8_t m_nCharset = 0;
    uint8_t m_nPitchAndFamily = 0;
    COLORREF m_clrColor = 0;    // CLR_AUTOMATIC = automatic
    int m_nSize = 0;            // twips (1/1440 inch)
    uint32_t m_nStyles = 0;     // values of the style bits
};
