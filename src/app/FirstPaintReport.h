// CFirstPaintReport: with PERLSCOPE_FIRST_PAINT set, the moment the script pane has first painted
// the script's lines is written on stderr (CLOCK_MONOTONIC, comparable across processes) and the
// program ends at once. A hook for the whole-process opening benchmark; it changes nothing else.
#pragma once
#include <QObject>
#include <functional>

class QWidget;

class CFirstPaintReport : public QObject {
public:
    static bool IsRequested();
    // Watches pPane (the report is its child); fnShowsScript says whether a paint now shows
    // the script's lines (a paint of the empty pane before the script arrives does not count).
    CFirstPaintReport(QWidget* pPane, std::function<bool()> fnShowsScript);

protected:
    bool eventFilter(QObject* pWatched, QEvent* e) override;

private:
    // Right after the pane has painted.
    void Report();

    std::function<bool()> m_fnShowsScript;
};
