// The game's sounds. With the sound off only a short pause is left of each,
// so the game keeps much of its pace.
#include <initializer_list>

#include "voltrix/build.h"
#include "voltrix/voltrix.h"

namespace voltrix {

namespace {

struct Note {
  int hz, ms;
};

void Play(std::initializer_list<Note> notes, int pauseWhenSilent) {
  if (!state.game.soundOn) {
    build::Pause(pauseWhenSilent);
    return;
  }
  for (const Note& note : notes) {
    build::ToneOn(note.hz);
    build::Pause(note.ms);
  }
  build::ToneOff();
}

}  // namespace

void DieClick(int die) { Play({{die % 2 == 1 ? 50 : 100, 100}}, 50); }
void BustSound() { Play({{500, 100}, {100, 300}, {50, 300}}, 100); }
void BankSound() { Play({{75, 100}, {600, 50}}, 100); }

}  // namespace voltrix
