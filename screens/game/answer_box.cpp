/*
 * Edits one answer as a digit string and draws the lamp that marks its box. Each pass of the
 * typing loop polls mouse and keyboard, applies one edit, cuts the text back to the limits and
 * redraws it only if it changed. The string becomes a number only for the range test and at the
 * end.
 */
#include "screens/game/answer_box.h"

#include "platform/platform.h"
#include "ui/bitmap_text.h"
#include "ui/hint_box.h"
#include "ui/spoken.h"
#include "ui/widgets.h"

namespace vp {

namespace {

constexpr int kTextColour = 9;
constexpr int kBoxColour = 7;
constexpr int kMaxDigits = 5;
constexpr int kMaxValue = 15000;

void drawAnswerText(const Text& text, int x, int y, int colour) {
    platform::mouseHide();
    drawText8x8WideTallProp(text, x, y, 20, 0, colour);
    platform::mouseShow();
}

// Expects digits only; empty text gives 0.
int valueOf(const Text& digits) {
    int v = 0;
    for (char c : digits) v = v * 10 + (c - '0');
    return v;
}

// Angles of the lamp's two half rims: lower right and upper left.
constexpr double kLowerRightStart = 3.925, kLowerRightEnd = 0.785;

}  // namespace

void enterAnswer(int x, int y, std::int16_t& answer, std::int16_t& cancelled, Text& shownText) {
    Text digits = answer > 0 ? numberText(answer) : Text{};
    // Painting the old text in the box colour erases it; the answer's digits are then drawn
    // afresh, since drawn starts empty.
    drawAnswerText(shownText, x, y, kBoxColour);
    shownText.clear();
    Text drawn;

    std::int16_t px = 0, py = 0, clickCode = 0;
    for (;;) {
        pollMouse(px, py, clickCode);
        const Text key = platform::readKey();
        if (key == "\r" || clickCode == 1) {
            cancelled = 0;
            break;
        }
        if (key == "\x1b" || clickCode == 2) {
            cancelled = 1;
            break;
        }
        const spoken::EditEcho echo(digits);
        if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
            digits += key;
        } else if (key == "\b") {
            // Erased before the digit is dropped, while the text still matches the screen.
            drawAnswerText(digits, x, y, kBoxColour);
            if (!digits.empty()) digits.pop_back();
        }
        // Leading zeros count as digits. Cutting to five first bounds the value tested next at
        // 99999.
        if (static_cast<int>(digits.size()) > kMaxDigits) {
            digits.resize(kMaxDigits);
            showHintBox(30, 100, 450, 23, 9, hint::kFiveDigits);
        }
        // 15000 stays; 15001 loses its last digit and becomes 1500.
        if (valueOf(digits) > kMaxValue) {
            digits.pop_back();
            showHintBox(30, 100, 450, 23, 9, hint::kRange15000);
        }
        echo.sayChange(digits);
        if (digits != drawn) {
            drawAnswerText(digits, x, y, kTextColour);
            drawn = digits;
            shownText = digits;
        }
    }
    answer = static_cast<std::int16_t>(valueOf(digits));
}

void drawTaskLamp(int x, int y, int dark, int ring) {
    // This fill covers the lamp too, so the ring comes first.
    if (ring == 1) {
        platform::drawCircle(x, y, 9, 7);
        platform::floodFill(x, y, 7, 7);
        platform::drawCircle(x, y, 9, 15, kLowerRightStart, kLowerRightEnd);
        platform::drawCircle(x, y, 9, 8, kLowerRightEnd, kLowerRightStart);
    }
    if (dark == 1) {
        platform::drawCircle(x, y, 5, 4);
        // Border colour 4 is also the lit lamp's red, so darkening a lit lamp needs ring = 1 to
        // wipe it first.
        platform::floodFill(x, y, 8, 4);
        platform::drawCircle(x, y, 5, 8, kLowerRightStart, kLowerRightEnd);
        platform::drawCircle(x, y, 5, 15, kLowerRightEnd, kLowerRightStart);
    } else {
        platform::drawCircle(x, y, 5, 0);
        platform::floodFill(x, y, 4, 0);
        platform::drawCircle(x, y, 5, 15, kLowerRightStart, kLowerRightEnd);
        platform::drawCircle(x, y, 5, 8, kLowerRightEnd, kLowerRightStart);
    }
}

}  // namespace vp
