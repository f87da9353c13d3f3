// The host side of the interface: an instance set up, switched on and closed in the order
// hosts use, its calls back answered and recorded, and no record driven that is not an
// effect's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vst2/VstOpcodes.h"
#include "platform/vst2/host/HostedEffect.h"
#include "platform/vst2/host/PluginModule.h"
#include "tests/vst2/RecordingEffect.h"

using vst2host::HostedEffect;

namespace {

// The operations of the last instance, kept past its deletion by effClose.
std::vector<std::string> g_operations;

class LoggedEffect : public RecordingEffect {
public:
    using RecordingEffect::RecordingEffect;
    ~LoggedEffect() override { g_operations = log; }
};

// An entry point as a module has one: no instance for a host that gives no version.
AEffect* recordingEntry(audioMasterCallback host) {
    if (host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) != 2400) return nullptr;
    return (new LoggedEffect(host))->getAeffect();
}

int g_foreignCalls = 0;
VstIntPtr VSTCALLBACK foreignDispatcher(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) {
    ++g_foreignCalls;
    return 0;
}
AEffect g_foreign{};  // a record without the effect magic
AEffect* foreignEntry(audioMasterCallback) {
    g_foreign.dispatcher = foreignDispatcher;
    return &g_foreign;
}

AEffect* noEntry(audioMasterCallback) { return nullptr; }

RecordingEffect& object(const HostedEffect& instance) {
    return *static_cast<RecordingEffect*>(instance.effect()->object);
}

}  // namespace

TEST(HostedEffect, SetsUpSwitchesOnAndClosesInTheHostsOrder) {
    g_operations.clear();
    {
        HostedEffect instance(&recordingEntry);
        ASSERT_NE(instance.effect(), nullptr);
        instance.open(48000.0f, 256);
        instance.arrangeChannels(2);
        instance.setParameter(1, 0.5f);
        instance.resume();
        instance.process(nullptr, nullptr, 64);
    }
    const std::vector<std::string> expected = {
        "open(0,0)",
        "setSampleRate(48000,0)",
        "setBlockSize(256,0)",
        "setSpeakerArrangement(2,2)",
        "setParameter(1,50)",
        "resume(0,0)",
        "processReplacing(64,0)",
        "suspend(0,0)",
        "close(0,0)",
    };
    EXPECT_EQ(g_operations, expected);
}

TEST(HostedEffect, ClosesOnceAndSwitchesOffOnlyWhatItSwitchedOn) {
    struct Case {
        const char* what;
        bool resume, suspend, close;
        std::vector<std::string> operations;
    } cases[] = {
        {"never switched on", false, false, false, {"close(0,0)"}},
        {"switched off by the caller", true, true, false, {"resume(0,0)", "suspend(0,0)", "close(0,0)"}},
        {"closed by the caller", true, false, true, {"resume(0,0)", "close(0,0)"}},
    };
    for (const Case& c : cases) {
        g_operations.clear();
        {
            HostedEffect instance(&recordingEntry);
            ASSERT_NE(instance.effect(), nullptr) << c.what;
            if (c.resume) instance.resume();
            if (c.suspend) instance.suspend();
            if (c.close) {
                EXPECT_EQ(instance.close(), 1) << c.what;
                EXPECT_EQ(instance.effect(), nullptr) << c.what;
                EXPECT_EQ(instance.close(), 0) << c.what << ": closed before";
            }
        }
        EXPECT_EQ(g_operations, c.operations) << c.what;
    }
}

TEST(HostedEffect, AnswersTheVersionAndRecordsEveryOtherCall) {
    HostedEffect instance(&recordingEntry);
    ASSERT_NE(instance.effect(), nullptr);
    EXPECT_EQ(object(instance).getMasterVersion(), 2400);
    object(instance).setParameterAutomated(2, 0.25f);
    object(instance).masterIdle();
    ASSERT_EQ(instance.calls.size(), 2u);
    EXPECT_EQ(instance.calls[0].opcode, audioMasterAutomate);
    EXPECT_EQ(instance.calls[0].index, 2);
    EXPECT_EQ(instance.calls[0].opt, 0.25f);
    EXPECT_EQ(instance.calls[1].opcode, audioMasterIdle);
    // The recording effect writes no name: the buffer keeps the host's marker.
    EXPECT_EQ(instance.text(effGetEffectName), std::string(255, '\x7F'));
}

TEST(HostedEffect, HasNoInstanceWhereTheEntryPointGivesNoEffect) {
    g_foreignCalls = 0;
    const struct {
        const char* what;
        vst2host::EntryPoint entry;
    } cases[] = {{"no entry point", nullptr}, {"no record", &noEntry}, {"a record without the magic", &foreignEntry}};
    for (const auto& c : cases) {
        HostedEffect instance(c.entry);
        EXPECT_EQ(instance.effect(), nullptr) << c.what;
    }
    EXPECT_EQ(g_foreignCalls, 0) << "a foreign record is never driven, not even closed";
}

TEST(ModuleLoading, AMissingModuleIsNoModuleAndSaysWhy) {
    const vst2host::PluginModule module(vst2host::loaderPath("/nonexistent/Missing.module"));
    EXPECT_FALSE(module.loaded());
    EXPECT_FALSE(module.error().empty());
    EXPECT_EQ(module.entry("VSTPluginMain"), nullptr);
    EXPECT_EQ(module.mainEntry(), nullptr);
}

TEST(ModuleLoading, TakesPathsInTheLoadersForm) {
#ifdef _WIN32
    EXPECT_EQ(vst2host::loaderPath("/build/shell/Quarvel.dll"), "Z:/build/shell/Quarvel.dll");
    EXPECT_EQ(vst2host::loaderPath("C:\\Plugins\\Quarvel.dll"), "C:\\Plugins\\Quarvel.dll");
#else
    EXPECT_EQ(vst2host::loaderPath("/build/shell/Quarvel.so"), "/build/shell/Quarvel.so");
#endif
    EXPECT_EQ(vst2host::loaderPath("Quarvel.module"), "Quarvel.module");
}
