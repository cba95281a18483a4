// The PNG decoder the engine uses for atlas pages, built here from the system's header so that
// fuzzing sees inside it: the program's copy takes the place of the prebuilt library's, with
// coverage and address checks.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
