// CAboutDlg: the texts, the picture, the hidden version line and its help topic.
#include "ui/AboutDlg.h"
#include "ui/Help.h"
#include "ui/PaintedIcon.h"
#include "platform/StringTable.h"
#include "ui/WndUtil.h"
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The picture: a lens over a line of text, drawn so that no image file is needed, at the pixel
// density of the label that shows it.
QPixmap AboutPicture(const QWidget* pLabel)
{
    const QIcon picture = PaintedIcon(QSize(48, 48), [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(96, 96, 96), 2));
        for (int y = 10; y <= 34; y += 8)
            p.drawLine(4, y, 30, y);
        p.setPen(QPen(QColor(0, 64, 128), 4));
        p.setBrush(QColor(200, 225, 255, 160));
        p.drawEllipse(QPoint(22, 20), 12, 12);
        p.drawLine(31, 29, 43, 41);
    });
    return picture.pixmap(QSize(48, 48), pLabel->devicePixelRatioF());
}
}

CAboutDlg::CAboutDlg()
    : CBaseDialog(IDD, nullptr), m_pPicture(new QLabel(this)), m_pVersion(new QLabel(this))
{
    SetHelpFeatures(HF_ALL);
    setWindowTitle(QStringLiteral("About Perlscope"));
    m_pPicture->setPixmap(AboutPicture(m_pPicture));
    m_pPicture->setFixedSize(48, 48);
    SetCtrlId(m_pPicture, IDC_PICTURE);
    // The template's text of the version line: the four parts of the version go into %1..%4.
    m_pVersion->setText(QStringLiteral("Version %1.%2.%3.%4"));
    m_pVersion->hide();
    SetCtrlId(m_pVersion, IDC_VERSION);
    auto* name = new QLabel(QStringLiteral("<b>Perlscope</b>"), this);
    auto* what = new QLabel(QStringLiteral("A graphical front end for the Perl debugger.\n"
                                           "Start it with:  perl -d:Perlscope script.pl"), this);
    SetCtrlId(name, IDC_STATIC);
    SetCtrlId(what, IDC_STATIC);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetCtrlId(ok, IDOK);
    ok->setDefault(true);
    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(what);
    texts->addWidget(m_pVersion);
    auto* top = new QHBoxLayout;
    top->addWidget(m_pPicture, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    top->addWidget(ok, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
}

bool CAboutDlg::ParseVersion(const char* pszVersion, int& nMajor, int& nMinor, int& nRelease,
                             int& nBuild)
{
    nMajor = 1;
    nMinor = nRelease = nBuild = 0;
    if (!pszVersion)
        return false;
    const QStringList parts = QString::fromLatin1(pszVersion).split(u'.');
    if (parts.isEmpty() || parts.size() > 4)
        return false;
    int values[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool bOk = false;
        const uint v = parts[i].toUInt(&bOk);
        if (!bOk || v > 0xFFFF)   // each part is a 16-bit word of the file version
            return false;
        values[i] = int(v);
    }
    nMajor = values[0];
    nMinor = values[1];
    nRelease = values[2];
    nBuild = values[3];
    return true;
}

bool CAboutDlg::GetModuleVersion(int& nMajor, int& nMinor, int& nRelease, int& nBuild)
{
#ifdef PERLSCOPE_VERSION
    return ParseVersion(PERLSCOPE_VERSION, nMajor, nMinor, nRelease, nBuild);
#else
    return ParseVersion(nullptr, nMajor, nMinor, nRelease, nBuild);
#endif
}

void CAboutDlg::OnInitDialog()
{
    if (!(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier))
        return;
    int v[4];
    GetModuleVersion(v[0], v[1], v[2], v[3]);
    QString text = m_pVersion->text();
    for (int i = 0; i < 4; ++i)
        text.replace(QStringLiteral("%%1").arg(i + 1), QString::number(v[i]));
    m_pVersion->setText(text);
    m_pVersion->show();
}

void CAboutDlg::mouseDoubleClickEvent(QMouseEvent* e)
{
    CBaseDialog::mouseDoubleClickEvent(e);
    if (e->button() != Qt::LeftButton || !m_pVersion->isVisibleTo(this))
        return;
    if (m_pPicture->geometry().contains(e->position().toPoint()))
        AfxWinHelp(HID_VERSION, HELP_CONTEXT_REQUEST);
}
