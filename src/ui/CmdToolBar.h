// CCmdToolBar: a row of tool buttons, one per command (0 = a separator), whose images come from
// a bitmap's images. A click sends the command to the bar's command owner (the nearest ancestor
// that takes commands); when idle, the owner's update handlers enable and check the buttons and
// the owner's controls. Help over a button is the help of its command.
#pragma once
#include "platform/Types.h"
#include "ui/DialogServices.h"
#include <QWidget>
#include <vector>

class QAction;
class QToolButton;

class CCmdToolBar : public QWidget, public CHelpHitTester {
public:
    static constexpr unsigned CTF_SPANONLY = 1;   // paint only the span of the buttons
    static constexpr int kSeparatorWidth = 8;

    explicit CCmdToolBar(QWidget* pParent = nullptr);
    ~CCmdToolBar() override;

    // One button per command, in order: command 0 is a separator; otherwise an enabled button
    // with image pImages[i], or without images the running count of buttons. Images are those
    // of bitmap nIDBitmap (LoadBitmapImage), shown at bitmap width x height; buttons get the
    // given size when both dimensions are above 0, else the image size plus the usual padding.
    void SetButtons(const int* pCommands, const int* pImages, int nCount, UINT nIDBitmap,
                    int nBitmapWidth, int nBitmapHeight, int nButtonWidth, int nButtonHeight);
    int GetButtonCount() const { return int(m_items.size()); }
    // Item i's rectangle in the bar's coordinates (an empty rectangle outside the range).
    QRect GetItemRect(int i) const;
    UINT GetButtonCommand(int i) const;   // 0 for a separator
    int GetButtonImage(int i) const;      // -1 for a separator
    QToolButton* GetButton(int i) const;  // null for a separator
    // Sizes the bar to its buttons.
    void AutoSize();
    // Gives every button (and separator's height) a new size and re-lays them out.
    void SetButtonSize(const QSize& size);
    // The widget whose commands the buttons are (default: the nearest command owner).
    void SetOwner(QWidget* pOwner) { m_pOwner = pOwner; }
    QWidget* GetOwner() const;

    uint32_t HelpContextAt(const QPoint& pt) const override;
    uint32_t HelpHitTestAt(const QPoint& pt) const override;

    unsigned m_nFlags = 0;   // CTF_SPANONLY, set by the strip that lays the bar out

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    struct Item {
        UINT nCommand;                  // 0: separator
        int nImage;                     // -1: separator
        QToolButton* pButton;           // child; null for a separator
        QAction* pAction;               // owned by the bar; null for a separator
        QRect rc;
    };
    void OnIdleUpdate(bool bDisableIfNoHandler);
    int ItemAt(const QPoint& pt) const;
    std::vector<Item> m_items;
    QWidget* m_pOwner = nullptr;   // not owned
    QSize m_buttonSize;
};
