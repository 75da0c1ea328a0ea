// The pictures of the result screens, drawn over the tiled backdrop with the
// pointer already hidden by the caller: rows of shapes and loops, all in
// picture_tables.cpp.
#include "screens/evaluation/pictures.h"

#include "screens/evaluation/picture_tables.h"

namespace vp {

void drawWinPicture(int n) {
    const pictures::Picture& p = pictures::winPicture(n);
    if (p.loop) p.loop();
    pictures::drawRows(*p.rows);
}

void drawLosePicture(int n) { pictures::drawRows(pictures::loseRows(n)); }

void drawBalancePicture() { pictures::drawRows(pictures::balanceRows()); }

}  // namespace vp
