#include "ui/hint_box.h"

#include <algorithm>

#include "platform/platform.h"
#include "ui/bitmap_text.h"
#include "ui/spoken.h"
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

namespace {

// The hint box's protocol: the frame over the saved area, the tone and the
// line if there is one, the wait, and the area put back.
void showNotice(int x, int y, int w, int h, int colour, const char* text, int seconds, const std::string& said) {
    platform::mouseHide();
    PopupArea area(x, y, x + w, y + h);
    // Nothing to go to while it is shown.
    const platform::Places none({}, platform::Places::Kind::Popup);
    platform::say(said);
    drawNoticeFrame(x, y, w, h, colour);
    if (text) {
        platform::playTone(400, 1);
        drawText8x14(text, x + 10, y + 5, 10, 0, 15);
    }
    platform::pause(seconds);
    area.restore();
    platform::mouseShow();
}

}  // namespace

void showHintBox(int x, int y, int w, int h, int colour, int code) {
    showNotice(x, y, w, h, colour, code >= 1 && code <= 4 ? kHintTexts[code - 1] : nullptr, 1, spoken::hint(code));
}

void showNotSavedNotice(const Text& fileName) {
    // Centred in the hint box's 43 places.
    Text line = fileName + " nicht gespeichert !";
    line.resize(std::min<size_t>(line.size(), 43));
    line.insert(0, (43 - line.size()) / 2, ' ');
    showNotice(30, 100, 450, 23, 4, line.c_str(), 2, spoken::notSaved(fileName));
}

}  // namespace vp
