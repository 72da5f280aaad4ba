// CSplashWnd: the start-up window, centred on the screen, that closes itself after a time.
#pragma once
#include <QWidget>

class CSplashWnd : public QWidget {
public:
    CSplashWnd();
    // Shows the window and deletes it after nMilliseconds.
    void ShowFor(int nMilliseconds);

protected:
    void paintEvent(QPaintEvent* e) override;
};
