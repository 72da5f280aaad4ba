// plain_text_viewer FILE: the whole-process opening benchmark's peer, a plain QPlainTextEdit that
// shows FILE in the desktop's fixed font at the main window's first size, and reports the moment
// of its first paint with text on stderr (CLOCK_MONOTONIC), then ends at once, as perlscope does
// with PERLSCOPE_FIRST_PAINT.
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
class CFirstPaint : public QObject {
public:
    explicit CFirstPaint(QPlainTextEdit* pEdit) : QObject(pEdit), m_pEdit(pEdit)
    {
        pEdit->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* e) override
    {
        if (e->type() != QEvent::Paint || m_pEdit->document()->characterCount() <= 1)
            return false;
        pWatched->removeEventFilter(this);
        QCoreApplication::sendEvent(pWatched, e);   // the paint itself, then the report
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(stderr, "plain_text_viewer: first paint of the script at %lld ns\n",
                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stderr);
        std::_Exit(0);
    }

private:
    QPlainTextEdit* m_pEdit;
};
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: plain_text_viewer FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "plain_text_viewer: cannot read %s\n", argv[1]);
        return 1;
    }
    QPlainTextEdit edit;
    edit.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setReadOnly(true);
    edit.setWindowTitle(QString::fromLocal8Bit(argv[1]));
    edit.setPlainText(QString::fromUtf8(file.readAll()));
    edit.resize(1100, 760);
    new CFirstPaint(&edit);
    edit.show();
    return QApplication::exec();
}
