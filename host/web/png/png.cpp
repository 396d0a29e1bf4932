// A PNG written the plainest way the format allows: one IDAT chunk of stored
// deflate blocks, each row led by filter byte 0. A failed write jumps back
// to the caller's setjmp, as the usual library does.
#include "png.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

// The calls build on each other: png_init_io and png_set_IHDR fill the struct, then
// png_write_info, png_write_image and png_write_end put out the signature and the chunks in file
// order. All output goes through Write, so the caller's setjmp on png_jmpbuf must come before the
// first of those three. The image is assembled whole in memory before its chunk is written.
struct png_struct_def {
  std::jmp_buf jump;
  std::FILE* file = nullptr;
  uint32_t width = 0, height = 0;
};
struct png_info_def {};

namespace {

constexpr size_t kStoredBlock = 65535;  // the most a stored deflate block holds

// Entry n is byte n after eight shift steps, low bit first: 128 shifts down to 1 in seven, and the
// eighth gives 0xEDB88320.
std::array<uint32_t, 256> CrcTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}

uint32_t Crc(const std::string& bytes) {
  static const std::array<uint32_t, 256> table = CrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// High byte first: 258 becomes 00 00 01 02.
void Put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Write(png_structp png, const std::string& bytes) {
  if (!png->file || std::fwrite(bytes.data(), 1, bytes.size(), png->file) != bytes.size()) {
    std::longjmp(png->jump, 1);
  }
}

// The length counts the data alone, while the CRC covers the type and the data.
void Chunk(png_structp png, const char* type, const std::string& data) {
  std::string body = std::string(type, 4) + data;
  std::string out;
  Put32(out, static_cast<uint32_t>(data.size()));
  out += body;
  Put32(out, Crc(body));
  Write(png, out);
}

}  // namespace

png_structp png_create_write_struct(png_const_charp, png_voidp, png_error_ptr, png_error_ptr) {
  return new png_struct_def;
}

png_infop png_create_info_struct(png_structp) { return new png_info_def; }

void png_destroy_write_struct(png_structpp png, png_infopp info) {
  // The caller's pointer is nulled, so destroying twice does nothing.
  if (png) delete *png, *png = nullptr;
  if (info) delete *info, *info = nullptr;
}

std::jmp_buf& png_jmpbuf_of(png_structp png) { return png->jump; }

void png_init_io(png_structp png, std::FILE* file) { png->file = file; }

void png_set_IHDR(png_structp png, png_infop, png_uint_32 width, png_uint_32 height, int, int, int, int, int) {
  png->width = width;
  png->height = height;
}

void png_write_info(png_structp png, png_infop) {
  Write(png, std::string("\x89PNG\r\n\x1a\n", 8));
  std::string ihdr;
  Put32(ihdr, png->width);
  Put32(ihdr, png->height);
  // The explicit length keeps the zero bytes, where a plain C string would end.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter choice, no interlace
  Chunk(png, "IHDR", ihdr);
}

void png_write_image(png_structp png, png_bytep* rows) {
  std::string raw;
  const size_t rowBytes = static_cast<size_t>(png->width) * 3;
  for (uint32_t y = 0; y < png->height; ++y) {
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(rows[y]), rowBytes);
  }
  std::string z = "\x78\x01";
  size_t at = 0;
  // The body runs at least once, so even empty data gets its final block.
  do {
    const size_t n = std::min(kStoredBlock, raw.size() - at);
    const bool last = at + n == raw.size();
    // The last-block flag, then the length and its complement, low byte first. 70000 bytes make
    // blocks of 65535 and 4465, the second led by 01 71 11 8E EE.
    z += static_cast<char>(last ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  // Adler-32 over the raw rows, not the block headers; the modulo keeps both sums within 16 bits,
  // so they pack into one word.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);
  Chunk(png, "IDAT", z);
}

void png_write_end(png_structp png, png_infop) { Chunk(png, "IEND", ""); }
