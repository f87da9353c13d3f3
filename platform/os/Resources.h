#pragma once
// The module's own resources: FindResourceW/LoadResource/SizeofResource/LockResource on
// Windows; elsewhere a table generated at build time and linked into the binary.

#include <cstddef>

namespace os {

using ModuleHandle = void*;

// Recorded once by the library's entry routine; every lookup goes through it. Until then
// lookups use the executable itself.
void setModuleHandle(ModuleHandle module);
ModuleHandle moduleHandle();

// A located resource. `data` stays valid until freeResource (and, on Windows, as long as
// the module is loaded).
struct ResourceBlock {
    const void* data = nullptr;
    std::size_t size = 0;
    void* handle = nullptr;
};

// Looks up resource `id` (its low 16 bits) of `type` (e.g. "BINARY", "PNG").
bool findResource(int id, const char* type, ResourceBlock& out);
void freeResource(ResourceBlock& block);

// One entry of a generated resource table (non-Windows builds).
struct ResourceEntry {
    const char* type;
    int id;
    const unsigned char* data;
    std::size_t size;
};

// A generated table registers itself with one static object of this type.
class ResourceTableRegistration {
public:
    ResourceTableRegistration(const ResourceEntry* entries, std::size_t count);
    ~ResourceTableRegistration();
    ResourceTableRegistration(const ResourceTableRegistration&) = delete;
    ResourceTableRegistration& operator=(const ResourceTableRegistration&) = delete;

    const ResourceEntry* const m_pEntries;
    const std::size_t m_nCount;
    ResourceTableRegistration* m_pNext = nullptr;
};

}  // namespace os
