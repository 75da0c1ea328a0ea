#include "ui/hint_box.h"

#include "platform/platform.h"
#include "ui/bitmap_text.h"
#include "ui/widgets.h"

namespace vp {

namespace {

const char* const kHintTexts[4] = {
    " 5 Stellen sind das Maximum deiner Eingabe ",
    "Rechenbereich bis 10000 - Eingabe bis 10000",
    " 8 Stellen sind das Maximum deiner Eingabe ",
    "Rechenbereich bis 10000 - Eingabe bis 15000",
};

}  // namespace

void showHintBox(int x, int y, int w, int h, int colour, int code) {
    platform::mouseHide();
    PopupArea area(x, y, x + w, y + h);
    drawNoticeFrame(x, y, w, h, colour);
    if (code >= 1 && code <= 4) {
        platform::playTone(400, 1);
        drawText8x14(kHintTexts[code - 1], x + 10, y + 5, 10, 0, 15);
    }
    platform::pause(1);
    area.restore();
    platform::mouseShow();
}

}  // namespace vp
