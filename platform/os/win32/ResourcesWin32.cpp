/*
 * Finds a resource in the module's image, loads it and locks it to get its address. The bytes stay
 * in the image and are not copied.
 */
#include "platform/os/Resources.h"
#include "platform/os/Win32Compat.h"

#include <string>

namespace os {

namespace {
// Going through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
std::wstring widen(const char* ascii) {
    std::wstring wide;
    for (; *ascii != '\0'; ++ascii) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*ascii)));
    return wide;
}
}  // namespace

bool findResource(int id, const char* type, ResourceBlock& out) {
    out = ResourceBlock{};
    if (type == nullptr) return false;
    HMODULE module = static_cast<HMODULE>(moduleHandle());
    if (module == nullptr) module = GetModuleHandleW(nullptr);
    const std::wstring wideType = widen(type);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id & 0xFFFF), wideType.c_str());
    if (info == nullptr) return false;
    HGLOBAL loaded = LoadResource(module, info);
    if (loaded == nullptr) return false;
    out.size = SizeofResource(module, info);
    out.data = LockResource(loaded);
    out.handle = loaded;
    return out.data != nullptr;
}

void freeResource(ResourceBlock& block) {
    // An empty or already freed block has a null handle, so freeing twice does nothing more.
    if (block.handle != nullptr) FreeResource(static_cast<HGLOBAL>(block.handle));
    block = ResourceBlock{};
}

// The table is not linked into any list, since lookups here ask the system instead.
ResourceTableRegistration::ResourceTableRegistration(const ResourceEntry* entries, std::size_t count)
    : m_pEntries(entries), m_nCount(count) {}
ResourceTableRegistration::~ResourceTableRegistration() = default;

}  // namespace os
