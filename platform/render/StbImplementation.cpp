// The bodies of the stb functions the engine and the program call (font baking, PNG writing). On
// the desktop Debian's libstb holds them; in the browser they are compiled here.
#ifdef __EMSCRIPTEN__
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#include <stb_image_write.h>
#include <stb_truetype.h>
#pragma clang diagnostic pop
#endif
