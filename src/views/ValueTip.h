// CValueTip: the script pane's tip window: plain text (a value may look like markup) in the
// views' fixed-pitch font, sized to its text up to a part of the screen (two thirds of its width,
// half of its height); longer lines wrap at that width, anywhere when they have no spaces, and
// text past that height is cut with a last line that says how many lines were left out.
// Knows nothing of the debugger or the document: it shows what it is given.
#pragma once
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

// The text of a tip laid out in font within nMaxWidth x nMaxHeight pixels: the lines it is shown
// in (wrapped, cut to the height), the size they take, and how many lines did not fit.
struct CTipLayout {
    QStringList lines;
    QSize size;          // of the text alone, without the frame's margins
    int nLinesLeft = 0;  // wrapped lines cut off at the bottom
};
CTipLayout LayOutTipText(const QString& strText, const QFont& font, int nMaxWidth, int nMaxHeight);

class CValueTip : public QWidget {
public:
    static constexpr int Margin = 4;   // pixels between the frame and the text

    CValueTip();
    // Shows strText in font next to ptGlobal (below and right of it, kept on the screen that
    // holds it), sized to the text up to the screen part. The owner hides it.
    void ShowText(const QString& strText, const QFont& font, const QPoint& ptGlobal);
    // The most a tip takes of a screen of that size.
    static QSize MaxTextSize(const QSize& screen);

    const QString& GetText() const { return m_strText; }
    const CTipLayout& GetLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_strText;
    CTipLayout m_layout;
};
