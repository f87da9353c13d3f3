#pragma once

#include "editor/Cast256.h"

// The key under which the build enciphers the user-interface description.
extern const unsigned char kDescriptionKey[kCast256KeySize];
