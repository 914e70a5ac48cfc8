/* The image reader and writer the window's screenshots use; the desktop
   links Debian's libstb, which holds the same two. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
