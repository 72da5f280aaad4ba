// CSplashWnd: the start-up window, centred on the screen, that closes itself after a time. It is
// for a window still waiting for its debugger, and never stands before the first paint of one
// that the debugger has already started.
#pragma once
#include <QWidget>
#include <functional>

class CSplashWnd : public QWidget {
public:
    CSplashWnd();
    // Shows the window and deletes it after nMilliseconds.
    void ShowFor(int nMilliseconds);
    // After nDelayMs of the event loop, shows a splash for nShowMs unless fnStarted() is true by
    // then (the debugger has created its document: the main window is the sign of life).
    static void ShowUnlessStarted(int nDelayMs, int nShowMs, std::function<bool()> fnStarted);

protected:
    void paintEvent(QPaintEvent* e) override;
};
