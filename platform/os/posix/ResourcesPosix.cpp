/*
 * Searches a linked list of static tables, which registration objects join when constructed and
 * leave when destroyed. A found block points straight into its table, so freeing it only clears
 * the block.
 */
#include "platform/os/Resources.h"

#include <cstring>

namespace os {

namespace {
// Tables register during static initialisation, before any lookup can run.
ResourceTableRegistration* g_tables = nullptr;
}  // namespace

ResourceTableRegistration::ResourceTableRegistration(const ResourceEntry* entries, std::size_t count)
    : m_pEntries(entries), m_nCount(count), m_pNext(g_tables) {
    // The newest table becomes the head, so it wins when two tables hold the same type and id.
    g_tables = this;
}

ResourceTableRegistration::~ResourceTableRegistration() {
    // Walking the links rather than the nodes lets the head be removed like any other entry.
    for (ResourceTableRegistration** link = &g_tables; *link != nullptr; link = &(*link)->m_pNext) {
        if (*link == this) {
            *link = m_pNext;
            break;
        }
    }
}

bool findResource(int id, const char* type, ResourceBlock& out) {
    out = ResourceBlock{};
    if (type == nullptr) return false;
    // An id of 0x10005 finds entry 5; the table's own ids are compared unmasked.
    const int wanted = id & 0xFFFF;
    for (const ResourceTableRegistration* table = g_tables; table != nullptr; table = table->m_pNext) {
        for (std::size_t i = 0; i < table->m_nCount; ++i) {
            const ResourceEntry& entry = table->m_pEntries[i];
            if (entry.id == wanted && std::strcmp(entry.type, type) == 0) {
                out.data = entry.data;
                out.size = entry.size;
                out.handle = const_cast<ResourceEntry*>(&entry);
                return true;
            }
        }
    }
    return false;
}

void freeResource(ResourceBlock& block) { block = ResourceBlock{}; }

}  // namespace os
