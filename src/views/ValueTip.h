// CValueTip: the script pane's tip window, in the views' fixed-pitch font. A text tip is plain
// text (a value may look like markup) sized to its text up to a part of the screen (two thirds of
// its width, half of its height); longer lines wrap at that width, anywhere when they have no
// spaces, and text past that height is cut with a last line that says how many lines were left
// out. A tree tip holds a structured value's tree (CValueTreeView) that the user explores: it
// grows with its rows up to the same part and scrolls beyond, and stays while the pointer is on
// its word, in it or on the way between. Knows nothing of the document: it shows what it is
// given, and the tree asks the debugger as every expression list does.
#pragma once
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <string>

class CValueTreeView;
class CTipTreeView;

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
    static constexpr int Margin = 4;             // pixels between the frame and the text
    static constexpr int kLeaveGraceMs = 300;    // how long a tree tip waits for the pointer

    // pOwner: the widget the tip belongs to (not owned, may be null); its window gets the
    // activation back when a tree tip that had taken it closes.
    explicit CValueTip(QWidget* pOwner = nullptr);
    ~CValueTip() override;

    // Shows strText in font next to ptGlobal (below and right of it, kept on the screen that
    // holds it), sized to the text up to the screen part. The owner hides it.
    void ShowText(const QString& strText, const QFont& font, const QPoint& ptGlobal);

    // Puts strExpr (UTF-8) with its value text into a new tree in font and opens its root: the
    // debugger is asked, waiting, while the tip stays hidden. False when the root did not open
    // (the tip then has no tree to show).
    bool LoadTree(const std::string& strExpr, const std::string& strValue, const QFont& font);
    // Shows the loaded tree next to ptGlobal as a text would be, sized to its rows, and again
    // whenever they change. rcWord (global) is the word whose value it is.
    void ShowTree(const QPoint& ptGlobal, const QRect& rcWord);
    // Whether LoadTree is waiting for the debugger.
    bool IsLoading() const { return m_bLoading; }
    // Whether the tip is shown with a tree.
    bool IsTreeShown() const;
    // The tree of the last LoadTree while the tip shows trees; null for a text tip.
    CValueTreeView* GetTreeView() const;

    // A tree tip holds the pointer over its word, over the tip, and in the gap between the two.
    bool Holds(const QPoint& ptGlobal) const;
    // What the owner sees of the pointer while a tree tip is shown: a move to a point the tip
    // does not hold closes it; leaving the owner closes it unless the pointer is in the tip
    // within kLeaveGraceMs (or back on the word).
    void PointerMoved(const QPoint& ptGlobal);
    void PointerLeft();
    // Hides the tip (a tree tip that had taken the activation gives it back to the owner).
    void Close();

    // The most a tip takes of a screen of that size (without the frame's margins).
    static QSize MaxTextSize(const QSize& screen);

    const QString& GetText() const { return m_strText; }
    const CTipLayout& GetLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    // While a tree tip is shown: a click elsewhere, Escape and the application going to the
    // background close it.
    bool eventFilter(QObject* pWatched, QEvent* e) override;

private:
    friend class CTipTreeView;
    // Sizes and places a shown tree tip for its rows.
    void FitTree();
    // Places a tip of that size next to the pointer at ptGlobal.
    void PlaceAt(const QPoint& ptGlobal, const QSize& size);
    void OnLeaveTimeout();

    QWidget* m_pOwner;                 // not owned; may be null
    QString m_strText;
    CTipLayout m_layout;
    CTipTreeView* m_pTree = nullptr;   // a child; the last loaded tree, null before the first
    bool m_bTree = false;              // the tip shows m_pTree rather than a text
    bool m_bLoading = false;
    QPoint m_ptAnchor;                 // global pointer position the tip is placed by
    QRect m_rcWord;                    // global rectangle of the tree's word
    bool m_bPointerInTip = false;
    bool m_bPointerOnWay = false;      // the owner last saw the pointer where the tip holds it
    QTimer m_leaveTimer;
};
