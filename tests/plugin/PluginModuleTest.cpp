// The built module as a host meets it: loaded at run time, instances created through the
// exported entry points and driven through their AEffect records only.

#include "ModuleHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/os/Win32Compat.h"
#endif

using plugintest::EntryPoint;
using plugintest::Instance;
using plugintest::kLatency;
using plugintest::Module;

namespace {

// Audio and render() size their channel arrays from this. It must match the numInputs and
// numOutputs the record reports (6 each in ReportsTheProductsIdentity), because processReplacing
// gets bare pointer arrays with no count beside them.
constexpr int kChannels = 6;
const char* const kEntryNames[] = {"VSTPluginMain", "MAIN"};

// What zeroHost saw. Both flags start true and can only fall, so they stay true when nobody asked;
// a test has to check `calls` with them.
struct VersionQuery {
    int calls = 0;
    bool nullEffect = true;
    bool plainArguments = true;
};
// A global, because the version is asked before there is a record through which a callback could
// find its own state. Assign a fresh VersionQuery before each entry point call, or the counts add
// up.
VersionQuery g_versionQuery;

// A host too old for the plug-in: it answers 0 to every request.
VstIntPtr VSTCALLBACK zeroHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                               float opt) {
    if (opcode == audioMasterVersion) {
        ++g_versionQuery.calls;
        g_versionQuery.nullEffect = g_versionQuery.nullEffect && effect == nullptr;
        g_versionQuery.plainArguments =
            g_versionQuery.plainArguments && index == 0 && value == 0 && ptr == nullptr && opt == 0.0f;
    }
    return 0;
}

// One loaded module serves the whole suite, while each test gets its own fixture object and so its
// own message box watch. PluginEditor inherits the suite functions, so the module is loaded anew
// for that suite into the same static pointer.
class PluginModule : public ::testing::Test {
protected:
    // A failed load is not reported here. The Module object exists either way and SetUp() asks it,
    // so each test fails with the loader's own error text.
    static void SetUpTestSuite() { s_module = std::make_unique<Module>(plugintest::modulePath().c_str()); }
    static void TearDownTestSuite() { s_module.reset(); }

    // A fatal failure in SetUp makes googletest skip the test body, so the tests themselves need
    // not check that the module is loaded.
    void SetUp() override { ASSERT_TRUE(s_module->loaded()) << plugintest::modulePath() << ": " << s_module->error(); }
    void TearDown() override {
        const std::vector<std::string> boxes = watch.finish();
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty vector. Only the first box is quoted.
        EXPECT_TRUE(boxes.empty()) << "the module showed a message box: " << boxes.front();
    }

    static EntryPoint entry(const char* name = "VSTPluginMain") { return s_module->entry(name); }

    static std::unique_ptr<Module> s_module;
    // Built with the fixture object, before SetUp() runs, so boxes shown while a test creates its
    // instances are noted too.
    plugintest::ModuleMessageBoxWatch watch;
};

std::unique_ptr<Module> PluginModule::s_module;

// Host buffers of kChannels channels.
struct Audio {
    // The buffers start zeroed. The pointers in `in` and `out` are taken once the rows have their
    // final size: resizing a row would leave them dangling, and a copied Audio would still point
    // into the original's rows.
    explicit Audio(int frames)
        : inputs(kChannels, std::vector<float>(static_cast<std::size_t>(frames))),
          outputs(kChannels, std::vector<float>(static_cast<std::size_t>(frames))) {
        for (int c = 0; c < kChannels; ++c) {
            in.push_back(inputs[static_cast<std::size_t>(c)].data());
            out.push_back(outputs[static_cast<std::size_t>(c)].data());
        }
    }
    std::vector<std::vector<float>> inputs;
    std::vector<std::vector<float>> outputs;
    std::vector<float*> in;
    std::vector<float*> out;
};

// The stream: silence with a burst of noise starting at `start`.
std::vector<float> burstStream(int total, int start, int length) {
    std::vector<float> stream(static_cast<std::size_t>(total), 0.0f);
    // A fixed seed gives the same noise on each run, so a failing correlation can be repeated.
    std::uint32_t state = 12345u;
    // The second condition cuts off a burst that would run past the end of the stream.
    for (int i = start; i < start + length && i < total; ++i) {
        // A linear congruential step; the unsigned product wraps modulo 2^32, which is well
        // defined.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly. Divided by 2^23 they span 0 up to just under 2,
        // which becomes -0.5 up to just under 0.5: a shifted state of 0 gives -0.5, 8388608 gives
        // 0 and 12582912 gives 0.25.
        stream[static_cast<std::size_t>(i)] = 0.5f * (static_cast<float>(state >> 8) / 8388608.0f - 1.0f);
    }
    return stream;
}

// Renders the whole stream through processReplacing in host blocks, every channel
// carrying the same input at its own gain; answers the output of every channel.
std::vector<std::vector<float>> render(Instance& instance, const std::vector<float>& stream, int block) {
    // The instance must have gone through prepare() first. Nothing is drained after the stream's
    // end, so a caller who wants the whole delayed signal makes the stream longer by at least the
    // latency.
    AEffect* effect = instance.effect();
    const int total = static_cast<int>(stream.size());
    std::vector<std::vector<float>> rendered(kChannels, std::vector<float>(stream.size()));
    Audio audio(block);
    for (int at = 0; at < total; at += block) {
        // The last block may be short: 1200 samples in blocks of 512 go out as 512, 512 and 176.
        const int frames = std::min(block, total - at);
        // Channel c gets the stream divided by c + 1, so channel 0 carries it in full and channel
        // 3 a quarter of it. Mixed-up channels would show as a wrong level.
        for (int c = 0; c < kChannels; ++c)
            for (int i = 0; i < frames; ++i)
                audio.inputs[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] =
                    stream[static_cast<std::size_t>(at + i)] / static_cast<float>(c + 1);
        effect->processReplacing(effect, audio.in.data(), audio.out.data(), frames);
        // The output is stored at the position of its input block, so an index in `rendered` is
        // the same moment as that index in `stream`, and the delay shows as a shift between the
        // two.
        for (int c = 0; c < kChannels; ++c)
            std::copy_n(audio.outputs[static_cast<std::size_t>(c)].begin(), frames,
                        rendered[static_cast<std::size_t>(c)].begin() + at);
    }
    return rendered;
}

// The lag in [from, to] at which the output matches the input best, with the normalised
// correlation there.
int bestLag(const std::vector<float>& input, const std::vector<float>& output, int start, int length, int from, int to,
            double& strength) {
    int best = from;
    // Below any result that counts as a match, so even a lag with correlation 0 replaces the
    // starting value.
    strength = -1.0;
    for (int lag = from; lag <= to; ++lag) {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        // Only the upper end of the output is checked. With a negative `from`, the caller must see
        // to it that start + from is not below 0.
        for (int i = start; i < start + length && i + lag < static_cast<int>(output.size()); ++i) {
            const double x = static_cast<double>(input[static_cast<std::size_t>(i)]);
            const double y = static_cast<double>(output[static_cast<std::size_t>(i + lag)]);
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        // Dividing by both energies makes the result independent of gain: an output at half the
        // input's level still gives 1. When either window is silent the answer is 0 instead of a
        // division by zero.
        const double r = (xx > 0.0 && yy > 0.0) ? xy / std::sqrt(xx * yy) : 0.0;
        // The strict comparison keeps the smallest lag when several match equally well.
        if (r > strength) {
            strength = r;
            best = lag;
        }
    }
    return best;
}

// Brings an instance to the state in which it may process: opened, told the rate (in `opt`) and
// the block size (in `value`), and switched on last, so that both are known by then. Nothing here
// switches it off; the tests leave that to closing.
void prepare(Instance& instance, float rate = 44100.0f, int block = 512) {
    instance.dispatch(effOpen);
    instance.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    instance.dispatch(effSetBlockSize, 0, block);
    instance.dispatch(effMainsChanged, 0, 1);
}

}  // namespace

TEST_F(PluginModule, ExportsExactlyTheTwoEntryPoints) {
    for (const char* name : kEntryNames) EXPECT_NE(entry(name), nullptr) << name;
    std::vector<std::string> names = s_module->exportedNames();
    // The order of an export table says nothing, so the names are sorted first. Comparing whole
    // lists then catches an extra export as well as a missing one.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"MAIN", "VSTPluginMain"}));
}

TEST_F(PluginModule, NeedsNoLibraryBesideItself) {
    const std::vector<std::string> libraries = s_module->importedLibraries();
    EXPECT_FALSE(libraries.empty());
#ifdef _WIN32
    // System libraries only: no runtime of the compiler to ship with the module.
    const std::vector<std::string> system = {"KERNEL32.DLL", "MSVCRT.DLL",   "USER32.DLL", "GDI32.DLL",
                                             "GDIPLUS.DLL",  "COMCTL32.DLL", "SHLWAPI.DLL"};
#else
    // The distribution's own libraries only.
    const std::vector<std::string> system = {"libpng16.so.16", "libfreetype.so.6", "libexpat.so.1", "libstdc++.so.6",
                                             "libm.so.6",      "libgcc_s.so.1",    "libc.so.6",     "libz.so.1"};
#endif
    for (std::string name : libraries) {
#ifdef _WIN32
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
#endif
        const bool known = std::find(system.begin(), system.end(), name) != system.end() ||
            name.rfind("libasan", 0) == 0 || name.rfind("libubsan", 0) == 0;
        EXPECT_TRUE(known) << name;
    }
}

TEST_F(PluginModule, BothEntryPointsAnswerTheSameWay) {
    for (const char* name : kEntryNames) {
        EntryPoint main = entry(name);
        ASSERT_NE(main, nullptr) << name;
        EXPECT_EQ(main(nullptr), nullptr) << name << " without a host callback";

        // Starts the count again for each entry point; otherwise the second one would be seen with
        // two requests.
        g_versionQuery = VersionQuery{};
        EXPECT_EQ(main(zeroHost), nullptr) << name << " for a host that answers 0 to the version";
        EXPECT_EQ(g_versionQuery.calls, 1) << name;
        EXPECT_TRUE(g_versionQuery.nullEffect) << name;
        EXPECT_TRUE(g_versionQuery.plainArguments) << name;

        // The host behind Instance answers 2400, so the entry point that just refused zeroHost
        // must now return a record.
        Instance instance(main);
        ASSERT_NE(instance.effect(), nullptr) << name;
        EXPECT_EQ(instance.effect()->magic, kEffectMagic) << name;
        EXPECT_EQ(instance.effect()->uniqueID, CCONST('M', 'X', 'Q', '6')) << name;
        EXPECT_EQ(instance.close(), 1) << name;
    }
}

TEST_F(PluginModule, ReportsTheProductsIdentity) {
    Instance instance(entry());
    ASSERT_NE(instance.effect(), nullptr);
    // A reference to the live record, not a copy, so the latency read after prepare() is what the
    // instance reports at that time.
    const AEffect& record = *instance.effect();
    EXPECT_EQ(record.uniqueID, CCONST('M', 'X', 'Q', '6'));
    EXPECT_EQ(record.numInputs, 6);
    EXPECT_EQ(record.numOutputs, 6);
    EXPECT_EQ(record.numParams, 3);
    EXPECT_EQ(record.numPrograms, 10);
    EXPECT_TRUE(record.flags & effFlagsCanReplacing);
    EXPECT_TRUE(record.flags & effFlagsProgramChunks);
    EXPECT_TRUE(record.flags & effFlagsHasEditor);
    EXPECT_FALSE(record.flags & effFlagsIsSynth);
    EXPECT_NE(record.processReplacing, nullptr);
    EXPECT_EQ(instance.text(effGetEffectName), "Quarvel");
    EXPECT_EQ(instance.text(effGetVendorString), "Marivox International");
    EXPECT_EQ(instance.dispatch(effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ(record.initialDelay, kLatency) << "known before the first algorithm is built";
    prepare(instance);
    EXPECT_EQ(record.initialDelay, kLatency);

    // Programs travel as chunks: the bank is ten records of 76 bytes.
    void* data = nullptr;
    // Index 0 asks for the whole bank and index 1 for the current program alone: 10 programs of 76
    // bytes make 760. The pointer received refers to the effect's memory, and the test does not
    // free it.
    EXPECT_EQ(instance.dispatch(effGetChunk, 0, 0, &data), 760);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(instance.dispatch(effGetChunk, 1, 0, &data), 76);
}

TEST_F(PluginModule, StartsWithTheDefaultProgramAndTheDescriptionsParameters) {
    Instance instance(entry());
    ASSERT_NE(instance.effect(), nullptr);
    AEffect* effect = instance.effect();
    EXPECT_EQ(instance.dispatch(effGetProgram), 0);
    EXPECT_EQ(instance.text(effGetProgramName), "Default");
    struct Parameter {
        const char* name;
        const char* label;
        float normalized;
        const char* display;
    };
    // Names are cut to the 8 bytes of the host's parameter texts.
    const Parameter parameters[] = {
        {"Pitch", "semi", 0.5f, " 0"},
        {"FineTun", "cents", 0.5f, " 0"},
        {"Formant", "", 1.0f, "On"},
    };
    // Pitch runs from -12 to 12 semitones, so its normalized default of 0.5 displays as -12 + 0.5
    // * 24 = 0. Display texts are compared with their leading space.
    for (int i = 0; i < 3; ++i) {
        const Parameter& p = parameters[i];
        EXPECT_EQ(instance.text(effGetParamName, i), p.name) << i;
        EXPECT_EQ(instance.text(effGetParamLabel, i), p.label) << i;
        EXPECT_FLOAT_EQ(effect->getParameter(effect, i), p.normalized) << i;
        EXPECT_EQ(instance.text(effGetParamDisplay, i), p.display) << i;
    }
    // Values snap to the parameters' steps; the last factory program is a fifth down.
    effect->setParameter(effect, 0, 0.0f);
    EXPECT_EQ(instance.text(effGetParamDisplay, 0), "-12");
    // Programs count from 0, so 9 is the last of the ten. Its own pitch of -7 must replace the -12
    // set just before.
    instance.dispatch(effSetProgram, 0, 9);
    EXPECT_EQ(instance.text(effGetProgramName), "A quint down");
    EXPECT_EQ(instance.text(effGetParamDisplay, 0), "-7");
}

TEST_F(PluginModule, DelaysTheAudioByItsLatencyAtPitchZero) {
    Instance instance(entry());
    ASSERT_NE(instance.effect(), nullptr);
    prepare(instance);
    const int start = 11025;
    const int burst = 2000;
    const std::vector<float> input = burstStream(start + burst + kLatency + 600, start, burst);
    const auto output = render(instance, input, 512);
    for (int c = 0; c < kChannels; ++c) {
        const auto& row = output[static_cast<std::size_t>(c)];
        EXPECT_TRUE(std::all_of(row.begin(), row.end(), [](float v) { return std::isfinite(v); })) << c;
        // Nothing comes out before the burst has gone through.
        float early = 0.0f;
        for (int i = 0; i < start + kLatency - 64; ++i)
            early = std::max(early, std::fabs(row[static_cast<std::size_t>(i)]));
        EXPECT_LT(early, 1e-4f) << c;
    }
    double strength = 0.0;
    EXPECT_EQ(bestLag(input, output[0], start, burst, kLatency - 300, kLatency + 300, strength), kLatency);
    EXPECT_GT(strength, 0.9);
    // Every channel carries its own input: channel 3 holds a quarter of channel 0.
    double ratio = 0.0;
    for (int i = start + kLatency; i < start + kLatency + burst; ++i)
        ratio += static_cast<double>(std::fabs(output[3][static_cast<std::size_t>(i)])) /
            (static_cast<double>(std::fabs(output[0][static_cast<std::size_t>(i)])) + 1e-9);
    EXPECT_NEAR(ratio / burst, 0.25, 0.02);
}

TEST_F(PluginModule, TakesBlocksOfAnySizeTheHostHands) {
    Instance instance(entry());
    ASSERT_NE(instance.effect(), nullptr);
    prepare(instance, 48000.0f, 256);
    AEffect* effect = instance.effect();
    Audio audio(4096);
    for (int frames : {0, 1, 255, 256, 4096, 17}) {
        effect->processReplacing(effect, audio.in.data(), audio.out.data(), frames);
        for (const auto& row : audio.outputs)
            EXPECT_TRUE(std::all_of(row.begin(), row.begin() + frames, [](float v) { return std::isfinite(v); }))
                << frames;
    }
}

TEST_F(PluginModule, TwoInstancesInOneProcessKeepTheirOwnState) {
    // Both instances live at the same time, one from each entry point, so state shared between
    // them would show in the checks below.
    Instance first(entry("VSTPluginMain"));
    Instance second(entry("MAIN"));
    ASSERT_NE(first.effect(), nullptr);
    ASSERT_NE(second.effect(), nullptr);
    EXPECT_NE(first.effect(), second.effect());
    prepare(first);
    prepare(second);
    first.effect()->setParameter(first.effect(), 0, 1.0f);
    second.dispatch(effSetProgram, 0, 2);
    EXPECT_EQ(first.text(effGetParamDisplay, 0), "12");
    // The second instance has just moved to program 2; the first must still be on 0.
    EXPECT_EQ(first.dispatch(effGetProgram), 0);
    EXPECT_EQ(second.text(effGetProgramName), "Cartoon Mouse");

    // Both editors read the module's own resources.
    ERect* firstRect = nullptr;
    ERect* secondRect = nullptr;
    ASSERT_NE(first.dispatch(effEditGetRect, 0, 0, &firstRect), 0);
    ASSERT_NE(second.dispatch(effEditGetRect, 0, 0, &secondRect), 0);
    ASSERT_NE(firstRect, nullptr);
    ASSERT_NE(secondRect, nullptr);
    // Each instance keeps a rectangle record of its own, though both describe the same background
    // and so the same width.
    EXPECT_NE(firstRect, secondRect);
    EXPECT_EQ(secondRect->right, firstRect->right);

    const std::vector<float> input = burstStream(4096, 100, 1000);
    render(first, input, 512);
    // The first instance goes while the second is still in use. Anything they shared that went
    // with it would show in the second's rendering or program name.
    first.close();
    const auto output = render(second, input, 512);
    EXPECT_TRUE(std::all_of(output[0].begin(), output[0].end(), [](float v) { return std::isfinite(v); }));
    EXPECT_EQ(second.text(effGetProgramName), "Cartoon Mouse");
}

TEST_F(PluginModule, LoadsAgainAfterItWasUnloaded) {
    for (int round = 0; round < 2; ++round) {
        // Declared before the instance, so it is destroyed after it: the instance's code lies in
        // the module and must not be unloaded first.
        Module again(plugintest::modulePath().c_str());
        ASSERT_TRUE(again.loaded()) << again.error();
        Instance instance(again.entry("MAIN"));
        ASSERT_NE(instance.effect(), nullptr) << round;
        EXPECT_EQ(instance.text(effGetParamLabel, 1), "cents") << round;
        instance.close();
    }
}

// The editor: its size from the description's background bitmap, and its window opened
// and closed in the host's window.
class PluginEditor : public PluginModule {
protected:
    void SetUp() override {
        PluginModule::SetUp();
        instance = std::make_unique<Instance>(entry());
        ASSERT_NE(instance->effect(), nullptr);
        prepare(*instance);
    }
    // The instance goes first, then the window messages its closing left behind are handled, and
    // only then does the base class end the watch, so a box shown during closing is still noted.
    void TearDown() override {
        instance.reset();
        plugintest::pumpMessages();
        PluginModule::TearDown();
    }

    // Answers a copy, so the result does not depend on the effect's own record. Without a
    // rectangle it answers an empty one, and the caller fails on the values instead of reading
    // through null.
    ERect size() {
        ERect* rect = nullptr;
        EXPECT_NE(instance->dispatch(effEditGetRect, 0, 0, &rect), 0);
        return rect != nullptr ? *rect : ERect{};
    }

    std::unique_ptr<Instance> instance;
};

TEST_F(PluginEditor, ReportsTheBackgroundsSizeBeforeItIsOpened) {
    const ERect rect = size();
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 320);
    EXPECT_EQ(rect.bottom, 250);
}

#ifndef _WIN32

TEST_F(PluginEditor, OpensIdlesAndClosesOffscreen) {
    // On Linux the host passes its X window; the frame draws offscreen whatever it is.
    auto* parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x2A00001));
    // Two rounds, as a host may open an editor again after closing it; the second opening must
    // answer 1 as well.
    for (int opening = 0; opening < 2; ++opening) {
        EXPECT_EQ(instance->dispatch(effEditOpen, 0, 0, parent), 1) << opening;
        for (int i = 0; i < 3; ++i) instance->dispatch(effEditIdle);
        instance->effect()->setParameter(instance->effect(), 2, 0.0f);  // reaches the open editor's views
        instance->dispatch(effEditIdle);
        instance->dispatch(effEditClose);
    }
    // The value set while the editor was open belongs to the instance and outlives the window.
    EXPECT_EQ(instance->text(effGetParamDisplay, 2), "Off");
}

#else

namespace {

// EnumChildWindows hands its callback a single LPARAM, through which collectButtons gets the
// address of this record. It must outlive the enumeration, which it does as a local of the test.
struct ButtonSearch {
    std::vector<HWND> buttons;
};

BOOL CALLBACK collectButtons(HWND window, LPARAM search) {
    // Longer class names are cut to 15 characters, which is still more than "Button" needs.
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) == L"Button") reinterpret_cast<ButtonSearch*>(search)->buttons.push_back(window);
    // TRUE continues the enumeration; FALSE would end it at the first window.
    return TRUE;
}

// Answers the first button with exactly this text, or null. At most 63 characters are read, so a
// longer text cannot match.
HWND buttonWithText(const std::vector<HWND>& buttons, const wchar_t* text) {
    for (HWND b : buttons) {
        wchar_t shown[64] = {};
        GetWindowTextW(b, shown, 64);
        if (std::wstring(shown) == text) return b;
    }
    return nullptr;
}

}  // namespace

TEST_F(PluginEditor, OpensInTheHostsWindowWithNativeButtonsThatSetParameters) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no display for windows";
    // Larger than the 320 by 250 editor, so the frame fits inside the host's window.
    HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    if (host == nullptr) GTEST_SKIP() << "no window station to open windows on";

    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host), 1);
    HWND frame = GetWindow(host, GW_CHILD);
    ASSERT_NE(frame, nullptr);
    RECT client{};
    GetClientRect(frame, &client);
    // A client rectangle starts at 0, 0, so right and bottom are the width and height that
    // effEditGetRect reported.
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 250);
    ButtonSearch search;
    EnumChildWindows(frame, collectButtons, reinterpret_cast<LPARAM>(&search));
    EXPECT_EQ(search.buttons.size(), 2u);
    HWND formants = buttonWithText(search.buttons, L"Preserve formants");
    HWND reset = buttonWithText(search.buttons, L"Reset");
    ASSERT_NE(formants, nullptr);
    ASSERT_NE(reset, nullptr);
    instance->dispatch(effEditIdle);
    plugintest::pumpMessages();
    EXPECT_EQ(SendMessageW(formants, BM_GETCHECK, 0, 0), BST_CHECKED) << "program 0 preserves formants";

    // A click on the check box automates the formant parameter.
    instance->calls.clear();
    // BM_CLICK acts like a press and release of the mouse button. The list of calls was emptied
    // just before, so it holds this gesture alone.
    SendMessageW(formants, BM_CLICK, 0, 0);
    plugintest::pumpMessages();
    EXPECT_EQ(instance->text(effGetParamDisplay, 2), "Off");
    EXPECT_EQ(SendMessageW(formants, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // One gesture: its begin, the old and the new value, its end.
    ASSERT_EQ(instance->calls.size(), 4u);
    // The size was asserted first, so the indexing is valid. Entry 2 carries the new value:
    // parameter 2 at 0.0, which displays as "Off".
    EXPECT_EQ(instance->calls.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(instance->calls[2].opcode, audioMasterAutomate);
    EXPECT_EQ(instance->calls[2].index, 2);
    EXPECT_EQ(instance->calls[2].opt, 0.0f);
    EXPECT_EQ(instance->calls.back().opcode, audioMasterEndEdit);
    EXPECT_EQ(instance->calls.back().index, 2);

    // Reset brings every parameter back to its default, and the check box with it.
    instance->effect()->setParameter(instance->effect(), 0, 1.0f);
    // At this point pitch is at 12 and formants are off, so both have to move for the checks below
    // to hold.
    SendMessageW(reset, BM_CLICK, 0, 0);
    plugintest::pumpMessages();
    // Idling and pumping before the check box is read lets changes made at idle time, as well as
    // posted messages, take effect.
    instance->dispatch(effEditIdle);
    plugintest::pumpMessages();
    EXPECT_EQ(instance->text(effGetParamDisplay, 0), " 0");
    EXPECT_EQ(instance->text(effGetParamDisplay, 2), "On");
    EXPECT_EQ(SendMessageW(formants, BM_GETCHECK, 0, 0), BST_CHECKED);

    instance->dispatch(effEditClose);
    EXPECT_EQ(GetWindow(host, GW_CHILD), nullptr) << "closing removes the frame window and its buttons";
    // And opens again.
    ASSERT_EQ(instance->dispatch(effEditOpen, 0, 0, host), 1);
    EXPECT_NE(GetWindow(host, GW_CHILD), nullptr);
    instance->dispatch(effEditClose);
    // Comes after effEditClose, as destroying a window also destroys its children, and the
    // editor's frame is one of them.
    DestroyWindow(host);
}

#endif

// The watch behind every test above: a box shown in the process is noted (and, under
// wine, closed) instead of passing unseen or blocking the run.
TEST(ModuleMessageBoxWatch, NotesABoxShownInTheProcess) {
#ifdef _WIN32
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "without a display a box returns at once, unseen";
#endif
    plugintest::ModuleMessageBoxWatch watch;
#ifdef _WIN32
    // Blocks this thread until the box is closed, so the test gets past this line only because the
    // watch closes it from its own thread.
    MessageBoxW(nullptr, L"Error 21", L"Quarvel6", MB_OK | MB_TOPMOST | MB_ICONERROR);
#else
    // The bracketed title and the text go to stderr, which the watch captures on this platform.
    std::fprintf(stderr, "[Quarvel6] Error 21\n");
#endif
    const std::vector<std::string> boxes = watch.finish();
    // Fatal, since the lines below read boxes[0]. Exactly one entry also means that the watch does
    // not note the same box twice.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Quarvel6"), std::string::npos);
    EXPECT_NE(boxes[0].find("Error 21"), std::string::npos);
}
