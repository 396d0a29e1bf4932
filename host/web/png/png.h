// The part of the usual PNG library's writing interface that the screen dumps
// use, for the browser build where that library is not at hand: RGB, 8 bits,
// no interlace, the image data in stored (uncompressed) deflate blocks.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>

#define PNG_LIBPNG_VER_STRING "web"
#define PNG_COLOR_TYPE_RGB 2
#define PNG_INTERLACE_NONE 0
#define PNG_COMPRESSION_TYPE_DEFAULT 0
#define PNG_FILTER_TYPE_DEFAULT 0

using png_uint_32 = uint32_t;
using png_byte = uint8_t;
using png_bytep = png_byte*;
using png_const_charp = const char*;
using png_voidp = void*;
using png_error_ptr = void (*)(void*, const char*);

struct png_struct_def;
struct png_info_def;
using png_structp = png_struct_def*;
using png_infop = png_info_def*;
using png_structpp = png_structp*;
using png_infopp = png_infop*;

png_structp png_create_write_struct(png_const_charp version, png_voidp error, png_error_ptr onError,
                                    png_error_ptr onWarning);
png_infop png_create_info_struct(png_structp png);
void png_destroy_write_struct(png_structpp png, png_infopp info);
std::jmp_buf& png_jmpbuf_of(png_structp png);
#define png_jmpbuf(png) (png_jmpbuf_of(png))
void png_init_io(png_structp png, std::FILE* file);
void png_set_IHDR(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height, int depth, int colour,
                  int interlace, int compression, int filter);
void png_write_info(png_structp png, png_infop info);
void png_write_image(png_structp png, png_bytep* rows);
void png_write_end(png_structp png, png_infop info);
