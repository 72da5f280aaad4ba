// Bitmap resources of the user-interface layer, drawn in code: 131 holds the five 14 x 14
// images of the list-editing commands (add, change, remove, move up, move down). Each image is
// an icon painted at the pixel density it is shown with, so it stays sharp when scaled.
#pragma once
#include "platform/Types.h"
#include <QIcon>

constexpr UINT IDB_LISTEDIT = 131;

// Image nImage (0-based) of bitmap nID; a null icon for a bitmap or an image this layer does not
// know.
QIcon LoadBitmapImage(UINT nID, int nImage);
