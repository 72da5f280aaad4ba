// CImageList: a row of equally sized images (scalable icons, so they stay crisp at any pixel
// density) that views draw marks from. GetMarkImageList is the process's list of margin marks.
#pragma once
#include <QIcon>
#include <QRect>
#include <QSize>
#include <vector>

class QPainter;

class CImageList {
public:
    CImageList(QSize size, std::vector<QIcon> images) : m_size(size), m_images(std::move(images)) {}
    int GetImageCount() const { return int(m_images.size()); }
    QSize GetImageSize() const { return m_size; }
    // Draws image i transparently into rc (normally the image size; a smaller rectangle gets
    // the image scaled down to fit, centred); an index outside the list draws nothing.
    void Draw(QPainter& painter, int i, const QRect& rc) const;

private:
    QSize m_size;
    std::vector<QIcon> m_images;
};

// Margin marks, by image index: 0 bookmark, 1 breakpoint, 2 current line, 3 execution point.
// Images are 20 x 16 pixels. Built on first use; lives until the program ends.
enum : int { MARK_BOOKMARK = 0, MARK_BREAKPOINT, MARK_CURRENT_LINE, MARK_EXECUTION_POINT, MARK_COUNT };
const CImageList& GetMarkImageList();
