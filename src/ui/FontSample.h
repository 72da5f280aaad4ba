// CFontSample: a paint box that shows a font description's text in that font and colour, centred,
// with an optional tip. Subclasses choose the description text and may paint a background.
#pragma once
#include "settings/FontSpec.h"
#include "ui/PaintBox.h"
#include <QString>

class CFontSample : public CPaintBox {
public:
    explicit CFontSample(QWidget* pParent = nullptr);

    // Copies spec; the text shown is text, or GetDescriptionText(spec, false) when null; the tip
    // is tip, or GetDescriptionText(spec, true). With bTips the sample shows the tip, without it
    // none. Repaints.
    void SetFontSpec(const CFontSpec& spec, const QString* pText = nullptr,
                     const QString* pTip = nullptr, bool bTips = false);
    const CFontSpec& GetFontSpec() const { return m_spec; }
    const QString& GetText() const { return m_strText; }
    const QString& GetTip() const { return m_strTip; }

    // Default: the face name, for both.
    virtual QString GetDescriptionText(const CFontSpec& spec, bool bForTip) const;
    // Paints behind the text; true when it did, so the text goes on transparently. Default: false.
    virtual bool DrawBackground(QPainter& p, const QRect& rect);
    void DrawContent(QPainter& p, const QRect& rect) override;

    // The baseline origin of a text of the given metrics in rect: left-aligned when wider than
    // rect, else centred; centred vertically when rect is tall enough, else bottom-aligned at its
    // bottom, or on the baseline there when even rect's height plus the internal leading falls
    // short of the text height.
    static QPoint TextOrigin(const QRect& rect, int nTextWidth, int nTextHeight, int nAscent,
                             int nInternalLeading);

private:
    CFontSpec m_spec;
    QString m_strText;
    QString m_strTip;
};
