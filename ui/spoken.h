// Everything the game says aloud (platform::say), in one table: German,
// UTF-8, plain words as a child hears them, never the code-page bytes of
// the screens.  A name or a number taken from a screen's texts goes
// through utf8Text.  The screens say a text when they open, when a place
// is chosen, typed into or refused; what the pointer reaches in keyboard
// mode is said from the places the screens hand the platform.
#pragma once

#include <string>

#include "state/game_state.h"

namespace vp::spoken {

// The screens, when they open.
extern const char* const kTitle;
extern const char* const kField;
extern const char* const kFarewell;
std::string errorScreen(const Text& message);
std::string playerCountDialog(int chosen);
std::string playerCountChosen(int count);
// player 1 or 2; `current` is what the field holds when it opens.
std::string nameEntry(int player, const Text& current);
std::string maxNumberEntry(int player, const Text& current);
// What the dialogs are called when one comes back to them from a pop-up
// (the field's and the setup's names are kField and kSetup).
extern const char* const kPlayerCountName;
std::string nameEntryName(int player);
std::string maxNumberEntryName(int player);

// The places of the player dialogs, the field and the confirmation.
extern const char* const kOnePlayer;
extern const char* const kTwoPlayers;
extern const char* const kLeave;
extern const char* const kSetup;
extern const char* const kOk;
extern const char* const kHelp;
extern const char* const kPlayers;
extern const char* const kAllOk;
extern const char* const kAbout;
extern const char* const kYes;
extern const char* const kNo;
// A lamp: with two players the player's name too.
std::string lamp(const GameState& g, int player, int task);

// A task as its box asks it, `task` 0-3; `op` one of + - : *.  A box that
// holds an answer already says it.
std::string taskQuestion(const GameState& g, int player, int task, char op);
// A typed character and a character taken back.
std::string typed(char c);
std::string removed(char c);
// What one pass of an entry does to its text, said: a character added at
// its end, or the last one taken away.  Made before the pass, told after.
class EditEcho {
public:
    explicit EditEcho(const Text& before) : size_(before.size()), last_(before.empty() ? '\0' : before.back()) {}
    void sayChange(const Text& after) const;

private:
    size_t size_;
    char last_;
};
// The entries' refusal of an empty field.
extern const char* const kNameFirst;
extern const char* const kNumberFirst;
// The hint box's refusals by their code; empty for a code without text.
std::string hint(int code);
std::string notSaved(const Text& fileName);

// The pop-ups.
std::string confirmation(int kind);
extern const char* const kHelpPlayerCount;
extern const char* const kHelpNames;
extern const char* const kHelpNumbers;
extern const char* const kHelpInputBoxes;
extern const char* const kAboutBox;

// The setup: its fields by their number k (1-9, the lines of the settings
// file), a value as a field's button or number says it.
std::string setupScreen(const GameState& g);
std::string setupField(int k);
std::string setupValue(int k, const Text& value);
// An option's place, and what is said when it is chosen or stepped to.
std::string setupOption(int k, const Text& value, bool chosen);
std::string setupChosen(int k, const Text& value);
std::string setupArrow(int k, bool right);

// The evaluation.
std::string won(const Text& name);
std::string lost(const Text& name);
extern const char* const kDraw;
extern const char* const kCorrection;
std::string correctionPlayer(const Text& name, bool allRight);
// A wrong task as typed and as it is right: operands, operator and result
// of each, complete.
std::string correctionLine(int typedA, int typedB, int typedResult, int rightA, int rightB, int rightResult, char op);
extern const char* const kSuperGrade;
extern const char* const kStatistics;
std::string statisticsPlayer(const Text& name, const Statistics& s);
extern const char* const kPressAKey;

// Said where a round that practises what a child missed begins.
extern const char* const kPracticeRound;

}  // namespace vp::spoken
