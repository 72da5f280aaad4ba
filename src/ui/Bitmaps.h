// Bitmap resources of the user-interface layer, drawn in code: 131 holds the five 14 x 14
// images of the list-editing commands (add, change, remove, move up, move down).
#pragma once
#include "platform/Types.h"
#include <QPixmap>

constexpr UINT IDB_LISTEDIT = 131;

// Bitmap nID; a null pixmap for a number this layer does not know.
QPixmap LoadBitmapResource(UINT nID);
