#pragma once
// What the plug-in tells its editor about the user-interface description resources.

#include <cstdint>
#include <string>

struct UIResourceDescriptor {
    std::int32_t firstId = -1;  // first of the descriptions read at initialisation
    std::int32_t mainId = -1;   // read with every load flag at initialisation, again at each opening
    std::int32_t lastId = -1;   // last of the descriptions read at initialisation (inclusive)
    std::string fileName;       // kept; the editor never reads it
};
