/* stb_image compiled for BMP alone: every other format, file access and
   floating-point loading left out, so only the BMP reader is in the program. */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>
