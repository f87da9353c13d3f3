#include "ModuleHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>

#ifdef _WIN32
#include "platform/os/Win32Compat.h"
#else
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#endif

namespace plugintest {

std::string modulePath() { return vst2host::loaderPath(QUARVEL_PLUGIN_PATH); }

#ifdef _WIN32

std::vector<std::string> Module::exportedNames() const {
    std::vector<std::string> names;
    if (handle() == nullptr) return names;
    const auto* base = static_cast<const unsigned char*>(handle());
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (directory.VirtualAddress == 0) return names;
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const auto* nameOffsets = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.emplace_back(reinterpret_cast<const char*>(base + nameOffsets[i]));
    if (exports->NumberOfFunctions != exports->NumberOfNames) names.emplace_back("(exports by ordinal only)");
    return names;
}

std::vector<std::string> Module::importedLibraries() const {
    std::vector<std::string> names;
    if (handle() == nullptr) return names;
    const auto* base = static_cast<const unsigned char*>(handle());
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) return names;
    for (const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         entry->Name != 0; ++entry)
        names.emplace_back(reinterpret_cast<const char*>(base + entry->Name));
    return names;
}

// Empties the calling thread's queue without waiting for more, so windows owned by that thread get
// their pending messages.
void pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The thread starts inside the initialiser and uses the stop flag, the mutex and the list at once,
// so the class must declare those before m_thread.
ModuleMessageBoxWatch::ModuleMessageBoxWatch() : m_thread([this] { watch(); }) {}

namespace {
struct DialogSearch {
    DWORD process;
    std::vector<HWND> found;
};

// EnumWindows visits the top-level windows of all processes, so the process id keeps other
// programs' dialogs out. #32770 is the system's class name for dialog boxes, message boxes
// included. Returning TRUE continues the enumeration.
BOOL CALLBACK collectDialogs(HWND window, LPARAM search) {
    auto* s = reinterpret_cast<DialogSearch*>(search);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (process == s->process && std::wcscmp(name, L"#32770") == 0) s->found.push_back(window);
    return TRUE;
}

std::string narrow(const wchar_t* wide) {
    char out[1024] = {};
    // One byte is held back from the conversion, so the zero-filled buffer stays terminated even
    // when the text does not fit.
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, sizeof out - 1, nullptr, nullptr);
    return out;
}
}  // namespace

void ModuleMessageBoxWatch::watch() {
    std::vector<HWND> noted;  // a closing box may still be found by the next scan
    while (!m_bStop) {
        DialogSearch search{GetCurrentProcessId(), {}};
        EnumWindows(collectDialogs, reinterpret_cast<LPARAM>(&search));
        for (HWND dialog : search.found) {
            if (std::find(noted.begin(), noted.end(), dialog) != noted.end()) continue;
            noted.push_back(dialog);
            wchar_t caption[256] = {};
            wchar_t text[1024] = {};
            GetWindowTextW(dialog, caption, 256);
            GetDlgItemTextW(dialog, 0xFFFF, text, 1024);  // the box's static text
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_boxes.push_back("[" + narrow(caption) + "] " + narrow(text));
            }
            // Posted rather than sent, so this thread does not wait for the one showing the box.
            // The command acts like a press of OK and lets the blocked call return; the text has
            // been stored by then.
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Joins the thread before copying the list, so no scan can add to the result afterwards. The flag
// lets the destructor call this again after a test already has.
std::vector<std::string> ModuleMessageBoxWatch::finish() {
    if (!m_bFinished) {
        m_bFinished = true;
        m_bStop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_boxes;
}

ModuleMessageBoxWatch::~ModuleMessageBoxWatch() { finish(); }

#else

std::vector<std::string> Module::exportedNames() const {
    std::vector<std::string> names;
    if (handle() == nullptr) return names;
    link_map* map = nullptr;
    if (dlinfo(handle(), RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return names;
    const ElfW(Sym)* symbols = nullptr;
    const char* strings = nullptr;
    std::size_t stringsSize = 0;
    std::size_t count = 0;
    for (const ElfW(Dyn)* d = map->l_ld; d->d_tag != DT_NULL; ++d) {
        if (d->d_tag == DT_SYMTAB) symbols = reinterpret_cast<const ElfW(Sym)*>(d->d_un.d_ptr);
        if (d->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
        if (d->d_tag == DT_STRSZ) stringsSize = d->d_un.d_val;
        if (d->d_tag == DT_HASH) count = reinterpret_cast<const ElfW(Word)*>(d->d_un.d_ptr)[1];
        if (d->d_tag == DT_GNU_HASH && count == 0) {
            // The GNU hash table has no count: walk its chains to the highest symbol.
            const auto* table = reinterpret_cast<const std::uint32_t*>(d->d_un.d_ptr);
            const std::uint32_t buckets = table[0];
            const std::uint32_t offset = table[1];
            const std::uint32_t bloomWords = table[2];
            const auto* bucket = reinterpret_cast<const std::uint32_t*>(
                reinterpret_cast<const unsigned char*>(table + 4) + bloomWords * sizeof(ElfW(Addr)));
            const std::uint32_t* chain = bucket + buckets;
            std::uint32_t last = 0;
            for (std::uint32_t b = 0; b < buckets; ++b) last = bucket[b] > last ? bucket[b] : last;
            if (last >= offset) {
                while ((chain[last - offset] & 1u) == 0) ++last;
                count = last + 1;
            } else {
                count = offset;
            }
        }
    }
    if (symbols == nullptr || strings == nullptr) return names;
    for (std::size_t i = 1; i < count; ++i) {
        const ElfW(Sym)& s = symbols[i];
        if (s.st_shndx == SHN_UNDEF || s.st_name >= stringsSize) continue;
        const unsigned char binding = ELF64_ST_BIND(s.st_info);
        if (binding != STB_GLOBAL && binding != STB_WEAK) continue;
        names.emplace_back(strings + s.st_name);
    }
    return names;
}

std::vector<std::string> Module::importedLibraries() const {
    std::vector<std::string> names;
    link_map* map = nullptr;
    if (handle() == nullptr || dlinfo(handle(), RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return names;
    const char* strings = nullptr;
    for (const ElfW(Dyn)* d = map->l_ld; d->d_tag != DT_NULL; ++d)
        if (d->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(d->d_un.d_ptr);
    if (strings == nullptr) return names;
    for (const ElfW(Dyn)* d = map->l_ld; d->d_tag != DT_NULL; ++d)
        if (d->d_tag == DT_NEEDED) names.emplace_back(strings + d->d_un.d_val);
    return names;
}

void pumpMessages() {}

// GoogleTest allows one capture of stderr at a time, so two watches must not exist together.
ModuleMessageBoxWatch::ModuleMessageBoxWatch() { ::testing::internal::CaptureStderr(); }

std::vector<std::string> ModuleMessageBoxWatch::finish() {
    if (!m_bFinished) {
        m_bFinished = true;
        // Fetching the text also ends the capture and may happen only once, which the flag ensures
        // when the destructor follows.
        std::istringstream lines(::testing::internal::GetCapturedStderr());
        // A box on the console is one line "[caption] text".
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] == '[') m_boxes.push_back(line);
    }
    return m_boxes;
}

ModuleMessageBoxWatch::~ModuleMessageBoxWatch() { finish(); }

#endif

}  // namespace plugintest
