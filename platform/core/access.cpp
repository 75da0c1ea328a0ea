// Keyboard mode and speech: the places Tab moves the pointer between, the
// press Space makes, and the texts handed to the backend to speak.
#include <algorithm>

#include "platform/core/core_state.h"

namespace platform {

namespace {

void publishPlaces() {
    const auto& sets = state().placeSets;
    if (sets.empty()) backend().placesChanged(0, -1);
    else backend().placesChanged(static_cast<int>(sets.back().places.size()), sets.back().index);
}

// Tab (+1) or Shift+Tab (-1).  From no place the first (the last) is
// next; past the ends it goes round, or out of the picture where the
// backend has controls around it.
void stepPlace(int direction, bool fromOutside = false) {
    auto& sets = state().placeSets;
    if (sets.empty() || sets.back().places.empty()) {
        publishPlaces();
        return;
    }
    auto& set = sets.back();
    const int n = static_cast<int>(set.places.size());
    int i = fromOutside ? -1 : set.index;
    if (i < 0) {
        i = direction > 0 ? 0 : n - 1;
    } else {
        i += direction;
        if (i < 0 || i >= n) i = backend().tabLeavesPicture() ? -1 : (i + n) % n;
    }
    set.index = i;
    if (i >= 0) {
        const Place& p = set.places[static_cast<size_t>(i)];
        core::movePointer((p.x1 + p.x2) / 2, (p.y1 + p.y2) / 2);
        say(p.spoken, true);
    }
    publishPlaces();
}

// A click where the pointer is, made of a press and a release as a
// mouse's would be, so that a timed wait swallows it as it swallows those.
void pressHere() {
    auto& s = state();
    const int held = s.deviceButtons;
    core::pushMouseButtons(held | 1, s.pointerX, s.pointerY);
    core::pushMouseButtons(held & ~1, s.pointerX, s.pointerY);
}

}  // namespace

bool takenByKeyboardMode(const Text& key, bool shift) {
    if (!state().modes.keyboard) return false;
    if (key == "\t") stepPlace(shift ? -1 : +1);
    else if (key == " ") pressHere();
    else return false;
    return true;
}

namespace core {

void enterPlaces(bool backwards) {
    if (state().modes.keyboard) stepPlace(backwards ? -1 : +1, true);
}

}  // namespace core

void setAccessModes(const AccessModes& modes) { state().modes = modes; }

AccessModes accessModes() { return state().modes; }

Places::Places(std::vector<Place> places, Kind kind, std::string name) : depth_(state().placeSets.size()) {
    auto& s = state();
    s.placeSets.push_back({std::move(places), -1, kind, s.pointerX, s.pointerY, std::move(name)});
    publishPlaces();
}

Places::~Places() {
    auto& s = state();
    // A machine installed afresh meanwhile (a test's) has no sets of ours.
    if (s.placeSets.size() <= depth_) return;
    const CoreState::PlaceSet& closed = s.placeSets[depth_];
    if (closed.kind == Kind::Popup && s.modes.keyboard) core::movePointer(closed.pointerX, closed.pointerY);
    s.placeSets.resize(depth_);
    publishPlaces();
}

void Places::update(std::vector<Place> places) const {
    auto& s = state();
    if (s.placeSets.size() <= depth_) return;
    auto& set = s.placeSets[depth_];
    set.places = std::move(places);
    set.index = std::min(set.index, static_cast<int>(set.places.size()) - 1);
    if (s.placeSets.size() == depth_ + 1) publishPlaces();
}

void say(std::string_view text, bool instead) {
    const AccessModes m = state().modes;
    if ((!m.keyboard && !m.speech) || text.empty()) return;
    backend().say(std::string(text), instead);
}

void sayWhereWeAre() {
    const auto& s = state();
    if (s.placeSets.empty()) return;
    const CoreState::PlaceSet& set = s.placeSets.back();
    std::string text = set.name;
    // The place only while the pointer is still on it: a mouse may have
    // taken it elsewhere since, or Tab out of the picture.
    if (s.modes.keyboard && set.index >= 0) {
        const Place& p = set.places[static_cast<size_t>(set.index)];
        if (s.pointerX >= p.x1 && s.pointerX <= p.x2 && s.pointerY >= p.y1 && s.pointerY <= p.y2)
            text += (text.empty() ? "" : ", ") + p.spoken;
    }
    say(text, true);
}

}  // namespace platform
