// The script player: the input script's items and, once they are played,
// the live input of the front end as items of the same kind, consumed in
// order by the same code, so that a recording replays to the same run.
//
// Live input is noticed at the program's seam calls. Noticed at a wait for
// input (a blocking read, or a poll after a poll that found nothing), an
// event becomes an input line with a `wait` before it, handed over one group
// per wait. Noticed anywhere else (the program is busy), a key becomes a
// `typed` line, strictly later than the call that noticed it, that goes into
// the keyboard at the first seam call at or after its time. Each line goes
// to the recorder once its numbers are fixed.
#pragma once

#include <cstdint>
#include <vector>

#include "host/clock.h"
#include "host/host.h"
#include "host/script.h"

namespace host::player {

// Starts playing `script` on `clock`, which must outlive the session; the
// lines before its first input line act now. `chore` runs while the real
// clock sleeps (presenting a changed screen).
void Start(script::Script script, clock::Clock& clock, clock::Chore chore);
// Tests: input groups after everything the script holds.
void Queue(const std::vector<script::Group>& groups);

void SetSink(InputSink sink);
// Back at the seam: the program gets the halt its sink asked for.
void HandOnHalt();
// The last key the machine got was its break.
bool LastWasBreak();

// The seam calls. Busy: a call that does not wait for input (the clock, a
// paced stretch); Poll and Wait: a poll and a blocking read.
void Busy();
Input Poll();
Input Wait();

// The program polls for input (its last poll found nothing) and live input
// can come: its sleeps end when input does.
bool Polling();

// A draw the script rigs: true with `value` and the script line set.
bool Rigged(uint32_t& value, int& line);
// The dumps still due, taken now.
void WriteDumps();
// "FILE:LINE" of a script line, for messages.
std::string LineRef(int line);

}  // namespace host::player
