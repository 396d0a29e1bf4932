// The IBM PC as the PC build sees it: a megabyte of memory with the BIOS data
// area at 0040:0000 and the colour text screen at B800:0000, the BIOS video
// (INT 10h) and keyboard (INT 16h) services, the speaker, and the picture the
// front ends show. Colour display, 80 x 25 text mode 3 at power-on.
#pragma once

#include <cstdint>

#include "host/host.h"
#include "platform/dos/dos.h"

namespace pc {

// ---------------------------------------------------------------- memory

uint8_t Peek(uint16_t seg, uint16_t off);
void Poke(uint16_t seg, uint16_t off, uint8_t value);
uint16_t PeekWord(uint16_t seg, uint16_t off);
void PokeWord(uint16_t seg, uint16_t off, uint16_t value);
// Block copies between far memory and the program's own.
void CopyFromFar(uint16_t seg, uint16_t off, void* dst, uint32_t count);
void CopyToFar(uint16_t seg, uint16_t off, const void* src, uint32_t count);

constexpr uint16_t kBiosData = 0x0040;
constexpr uint16_t kColourText = 0xB800;
constexpr uint16_t kMonoText = 0xB000;
// BIOS data offsets.
constexpr uint16_t kEquipment = 0x10;     // word; bits 4-5: 10 = 80-column colour
constexpr uint16_t kKeyboardFlags = 0x17; // bit 6 Caps Lock
constexpr uint16_t kVideoMode = 0x49;
constexpr uint16_t kCursorPos = 0x50;     // page 0: column, row
constexpr uint16_t kCursorType = 0x60;    // end line, start line (bit 5: hidden)
constexpr uint8_t kCapsLock = 0x40;

// ---------------------------------------------------------------- BIOS

// Video: 00h set mode (3 text, 4/5 CGA 320 x 200), 01h cursor shape, 02h/03h
// cursor position, 0Bh border / background and palette, 0Eh teletype output,
// 0Fh mode, 12h BL=10h the EGA test (present).
void Int10(dos::Regs& r);
// Keyboard: 00h read a key word (waits), 01h key waiting (zero flag clear when
// one waits), 02h shift flags.
void Int16(dos::Regs& r);

// The key words waiting in the BIOS buffer, and the machine's side of the
// host's input: a host key becomes a BIOS key word (scan code x 256 +
// character), with Caps Lock and Shift deciding the case of letters.
uint16_t KeyWord(const host::KeyPress& key, uint8_t keyboardFlags);
bool KeyBufferEmpty();
void PushKey(uint16_t word);  // as the keyboard interrupt would

// The word that Ctrl-Break leaves in the buffer.
constexpr uint16_t kBreakWord = 0x0000;
// What KeyWord gives for a combination the keyboard has no code for.
constexpr uint16_t kNoKeyWord = 0xFFFF;

// ---------------------------------------------------------------- ports

// The CGA colour-select register: bits 0-3 border (text) or background
// (graphics) colour, bit 4 intensity, bit 5 palette of the 320 x 200 modes.
constexpr uint16_t kColourSelectPort = 0x3D9;
void OutPort(uint16_t port, uint8_t value);
uint8_t InPort(uint16_t port);  // 0xFF where nothing answers

// ---------------------------------------------------------------- speaker

void SpeakerOn(int hz);  // the timer's channel 2 at hz, gated to the speaker
void SpeakerOff();

// ---------------------------------------------------------------- the machine

// Power-on state: memory cleared, BIOS data set, mode 3, cursor at 0,0.
void Reset();
// Renders the screen as the user sees it (text or CGA graphics).
void Render(host::Screen& out);
// Starts the machine under the host (screen source, input sink, MS-DOS
// console device) and runs the program on it; returns the exit code.
int Boot(void (*program)());

}  // namespace pc
