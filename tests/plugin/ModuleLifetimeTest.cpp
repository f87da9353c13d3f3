// The module over its lifetime in a host's process: hosts load and unload every plug-in
// when they scan, create instances right after loading and read their latency at once.
// Nothing may stay behind after the module is unloaded.

#include "ModuleHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#ifdef _WIN32
#include "platform/os/Win32Compat.h"
#endif

using plugintest::Instance;
using plugintest::kLatency;
using plugintest::Module;

namespace {

// A host that records only whether it was told the latency changed.
int g_ioChanged = 0;
VstIntPtr VSTCALLBACK countingHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterIOChanged) ++g_ioChanged;
    return 0;
}

}  // namespace

TEST(ModuleLatency, IsReportedFromTheFirstMomentOnAndStaysPut) {
    Module module(plugintest::modulePath().c_str());
    ASSERT_TRUE(module.loaded()) << module.error();
    g_ioChanged = 0;
    AEffect* effect = module.entry("VSTPluginMain")(countingHost);
    ASSERT_NE(effect, nullptr);
    auto dispatch = [effect](VstInt32 opcode, VstIntPtr value = 0, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, 0, value, nullptr, opt);
    };
    EXPECT_EQ(effect->initialDelay, kLatency) << "right after the entry point";
    dispatch(effOpen);
    EXPECT_EQ(effect->initialDelay, kLatency) << "after effOpen";
    const float rates[] = {44100.0f, 48000.0f, 96000.0f, 22050.0f};
    for (float rate : rates) {
        dispatch(effSetSampleRate, 0, rate);
        dispatch(effSetBlockSize, 512);
        dispatch(effMainsChanged, 1);
        EXPECT_EQ(effect->initialDelay, kLatency) << rate;
        dispatch(effMainsChanged, 0);
    }
    // The latency is the same at every rate: the host is never asked to re-read it.
    EXPECT_EQ(g_ioChanged, 0);
    dispatch(effClose);
}

#ifdef QUARVEL_MODULE_STRIPPED
namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::string();
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

}  // namespace
#endif

TEST(ModuleFile, ShipsStrippedWithItsDebugInformationBesideIt) {
#ifndef QUARVEL_MODULE_STRIPPED
    GTEST_SKIP() << "debug builds keep their debug information in the module";
#else
    const std::string module = fileBytes(QUARVEL_PLUGIN_PATH);
    const std::string debug = fileBytes(std::string(QUARVEL_PLUGIN_PATH) + ".debug");
    ASSERT_FALSE(module.empty());
    ASSERT_FALSE(debug.empty()) << "the debug information beside the module";
    const std::string sourceDir = QUARVEL_SOURCE_DIR;
    EXPECT_EQ(module.find(sourceDir), std::string::npos) << "no build path in the shipped module";
    EXPECT_EQ(module.find(".debug_info"), std::string::npos);
    EXPECT_NE(debug.find(sourceDir), std::string::npos) << "the debug information names the sources";
    // The link by which a debugger finds the debug information.
    const std::string linkName =
        std::string(QUARVEL_PLUGIN_PATH).substr(std::string(QUARVEL_PLUGIN_PATH).rfind('/') + 1) + ".debug";
    EXPECT_NE(module.find(linkName), std::string::npos);
    EXPECT_LT(module.size(), debug.size());
#endif
}

#ifdef _WIN32

namespace {

// What a process holds: busy heap blocks over all its heaps, kernel handles, GDI and USER
// objects.
struct ProcessFigures {
    std::int64_t heapBytes = 0;
    std::int64_t heapBlocks = 0;
    std::int64_t handles = 0;
    std::int64_t gdiObjects = 0;
    std::int64_t userObjects = 0;
};

ProcessFigures measure() {
    ProcessFigures figures;
    // No allocation while the heaps are walked.
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    for (DWORD h = 0; h < count && h < 256; ++h) {
        if (!HeapLock(heaps[h])) continue;
        PROCESS_HEAP_ENTRY entry{};
        entry.lpData = nullptr;
        while (HeapWalk(heaps[h], &entry)) {
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) {
                figures.heapBytes += static_cast<std::int64_t>(entry.cbData);
                ++figures.heapBlocks;
            }
        }
        HeapUnlock(heaps[h]);
    }
    // GetProcessHandleCount answers 0 under wine: the valid handle values are counted.
    for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++figures.handles;
    }
    figures.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    figures.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    return figures;
}

class ModuleLifetime : public ::testing::Test {
protected:
    void SetUp() override {
        // The system libraries the module imports stay loaded in a host anyway; pinned here
        // so that their own loading and unloading is not counted against the module.
        for (const wchar_t* name : {L"gdiplus.dll", L"comctl32.dll", L"shlwapi.dll", L"user32.dll", L"gdi32.dll"})
            m_pinned.push_back(LoadLibraryW(name));
    }
    void TearDown() override {
        for (HMODULE module : m_pinned)
            if (module != nullptr) FreeLibrary(module);
    }

    // What `cycles` more rounds of loading, using and unloading leave behind, per round,
    // after two rounds that let the process settle.
    ProcessFigures leftPerCycle(const std::function<void(Module&)>& use, int cycles = 6) {
        for (int round = 0; round < 2; ++round) cycle(use);
        const ProcessFigures before = measure();
        for (int round = 0; round < cycles; ++round) cycle(use);
        const ProcessFigures after = measure();
        ProcessFigures left;
        left.heapBytes = (after.heapBytes - before.heapBytes) / cycles;
        left.heapBlocks = (after.heapBlocks - before.heapBlocks) / cycles;
        left.handles = (after.handles - before.handles) / cycles;
        left.gdiObjects = (after.gdiObjects - before.gdiObjects) / cycles;
        left.userObjects = (after.userObjects - before.userObjects) / cycles;
        std::printf("per load and unload: %lld heap bytes in %lld blocks, %lld handles, %lld GDI, %lld USER objects\n",
                    static_cast<long long>(left.heapBytes), static_cast<long long>(left.heapBlocks),
                    static_cast<long long>(left.handles), static_cast<long long>(left.gdiObjects),
                    static_cast<long long>(left.userObjects));
        return left;
    }

    static void cycle(const std::function<void(Module&)>& use) {
        Module module(plugintest::modulePath().c_str());
        ASSERT_TRUE(module.loaded()) << module.error();
        use(module);
    }

    static void expectNothingLeft(const ProcessFigures& left, std::int64_t threadRecordBytes = 0) {
        EXPECT_LE(left.heapBytes, threadRecordBytes);
        EXPECT_LE(left.heapBlocks, threadRecordBytes > 0 ? 2 : 0);
        EXPECT_EQ(left.handles, 0);
        EXPECT_EQ(left.gdiObjects, 0);
        EXPECT_EQ(left.userObjects, 0);
    }
    // Once an instance ran, the compiler runtime's thread library keeps the record it made
    // for the unloading thread (480 bytes and a 24-byte companion) on a list of its own
    // that it never frees; the record's handles are released.
    static constexpr std::int64_t kThreadRecordBytes = 504;

    std::vector<HMODULE> m_pinned;
};

void openInstance(Module& module) {
    Instance instance(module.entry("VSTPluginMain"));
    ASSERT_NE(instance.effect(), nullptr);
    instance.dispatch(effOpen);
    instance.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    instance.dispatch(effSetBlockSize, 0, 512);
    instance.dispatch(effMainsChanged, 0, 1);
    instance.dispatch(effMainsChanged, 0, 0);
    instance.close();
}

}  // namespace

TEST_F(ModuleLifetime, LoadingAndUnloadingLeavesNothingBehind) {
    expectNothingLeft(leftPerCycle([](Module&) {}));
}

TEST_F(ModuleLifetime, AnInstanceCreatedInBetweenLeavesNothingBehind) {
    expectNothingLeft(leftPerCycle(openInstance), kThreadRecordBytes);
}

TEST_F(ModuleLifetime, AnEditorOpenedInBetweenLeavesNothingBehind) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no display for windows";
    HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    if (host == nullptr) GTEST_SKIP() << "no window station to open windows on";
    expectNothingLeft(leftPerCycle([host](Module& module) {
                          Instance instance(module.entry("VSTPluginMain"));
                          ASSERT_NE(instance.effect(), nullptr);
                          instance.dispatch(effOpen);
                          ASSERT_EQ(instance.dispatch(effEditOpen, 0, 0, host), 1);
                          for (int i = 0; i < 3; ++i) {
                              instance.dispatch(effEditIdle);
                              plugintest::pumpMessages();
                          }
                          instance.dispatch(effEditClose);
                          plugintest::pumpMessages();
                          instance.close();
                      }),
                      kThreadRecordBytes);
    DestroyWindow(host);
}

#endif
