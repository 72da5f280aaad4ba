// CImageList: a row of equally sized images (scalable icons, so they stay crisp at any pixel
// density) that views draw marks from. GetMarkImageList is the process's list of margin marks.
#pragma once
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <vector>

class QPainter;

class CImageList {
public:
    // modes: how each image is drawn (normal when the list is shorter than the images).
    CImageList(QSize size, std::vector<QIcon> images, std::vector<QIcon::Mode> modes = {})
        : m_size(size), m_images(std::move(images)), m_modes(std::move(modes))
    {
    }
    int GetImageCount() const { return int(m_images.size()); }
    QSize GetImageSize() const { return m_size; }
    // Draws image i transparently into rc (normally the image size; a smaller rectangle gets
    // the image scaled down to fit, centred); an index outside the list draws nothing. The
    // pixmap drawn is kept for the next image of that size (margins draw the same few marks
    // in every row).
    void Draw(QPainter& painter, int i, const QRect& rc) const;

private:
    struct CDrawn {
        QSize size;          // the rectangle's size it was made for ...
        qreal dpr = 0;       // ... at this pixel density
        QSize actual;        // the image's size in it (its aspect kept)
        QPixmap pixmap;
    };
    QSize m_size;
    std::vector<QIcon> m_images;
    std::vector<QIcon::Mode> m_modes;
    mutable std::vector<CDrawn> m_drawn;   // by image
};

// Margin marks, by image index, drawn in this order (a later one on top): bookmark,
// breakpoint, conditional breakpoint (the breakpoint's disc with a question mark), a breakpoint
// waiting for its file to compile (a hollow ring), a disabled one (a grey dashed ring), one the
// debugger refused (a ring with a cross), current line, execution point, the execution point
// greyed (the line of the last stop while the script runs on). Images are 20 x 16 pixels.
// Built on first use; lives until the program ends.
enum : int {
    MARK_BOOKMARK = 0, MARK_BREAKPOINT, MARK_CONDITIONAL_BREAKPOINT, MARK_PENDING_BREAKPOINT,
    MARK_DISABLED_BREAKPOINT, MARK_REFUSED_BREAKPOINT, MARK_CURRENT_LINE, MARK_EXECUTION_POINT,
    MARK_LAST_STOP, MARK_COUNT
};
const CImageList& GetMarkImageList();
