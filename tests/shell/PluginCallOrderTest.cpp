// The product under calls in orders hosts use, in and outside the standard: speaker
// arrangements before the effect is switched on and while it is on, process calls before
// it is on, with missing channel pointers and during a rebuild. No block may touch a
// channel beyond what the arrangement in force gives (the host's pointer arrays are exactly
// that long, or followed by canaries), and every output it may touch is written.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "processing/MXQuarvelAlgo.h"
#include "tests/shell/ShellTestHost.h"

namespace {

using shelltest::Buffers;
using shelltest::ProductTest;

constexpr int kFrames = 256;
constexpr int kEffectChannels = 6;

VstSpeakerArrangement arrangementOf(int channels) {
    VstSpeakerArrangement a{};
    a.type = kSpeakerArr51;
    a.numChannels = channels;
    return a;
}

// The host's side of one block: channel buffers (inputs a tone, outputs a marker) and
// pointer arrays as long as the host's arrangement gives, on the heap so that a read past
// them is seen; with canaries, pointers to further marked buffers follow in the arrays, so
// that a write past them is seen in any build.
class HostBlock {
public:
    HostBlock(int inputs, int outputs, bool canaries)
        : m_nOutputs(outputs), m_nLength(canaries ? kEffectChannels + 2 : 0) {
        const int inLength = canaries ? m_nLength : inputs;
        const int outLength = canaries ? m_nLength : outputs;
        m_in.reset(new float*[static_cast<std::size_t>(inLength > 0 ? inLength : 1)]());
        m_out.reset(new float*[static_cast<std::size_t>(outLength > 0 ? outLength : 1)]());
        m_audio.assign(static_cast<std::size_t>(inLength + outLength), std::vector<float>(kFrames, Buffers::kMarker));
        for (int c = 0; c < inLength; ++c) {
            std::vector<float>& row = m_audio[static_cast<std::size_t>(c)];
            for (int i = 0; i < kFrames; ++i)
                row[static_cast<std::size_t>(i)] = 0.3f * static_cast<float>((i % 50) - 25) / 25.0f;
            m_in[static_cast<std::size_t>(c)] = row.data();
        }
        for (int c = 0; c < outLength; ++c)
            m_out[static_cast<std::size_t>(c)] = m_audio[static_cast<std::size_t>(inLength + c)].data();
        m_nFirstOutput = inLength;
    }

    float** inputs() { return m_in.get(); }
    float** outputs() { return m_out.get(); }
    void nullOutput(int c) { m_out[static_cast<std::size_t>(c)] = nullptr; }
    void mark() {
        for (std::size_t c = static_cast<std::size_t>(m_nFirstOutput); c < m_audio.size(); ++c)
            std::fill(m_audio[c].begin(), m_audio[c].end(), Buffers::kMarker);
    }
    const std::vector<float>& output(int c) const { return m_audio[static_cast<std::size_t>(m_nFirstOutput + c)]; }
    // Output channels beyond the host's arrangement, as far as canaries stand there.
    int canaryOutputs() const { return m_nLength > m_nOutputs ? m_nLength - m_nOutputs : 0; }
    int outputCount() const { return m_nOutputs; }

private:
    int m_nOutputs;
    int m_nLength;
    int m_nFirstOutput = 0;
    std::unique_ptr<float*[]> m_in;
    std::unique_ptr<float*[]> m_out;
    std::vector<std::vector<float>> m_audio;
};

bool untouched(const std::vector<float>& row) {
    for (float v : row)
        if (v != Buffers::kMarker) return false;
    return true;
}

bool silent(const std::vector<float>& row) {
    for (float v : row)
        if (v != 0.0f) return false;
    return true;
}

bool written(const std::vector<float>& row) {
    for (float v : row)
        if (v == Buffers::kMarker) return false;
    return true;
}

class CallOrderTest : public ProductTest {
protected:
    VstIntPtr arrange(int inputs, int outputs) {
        VstSpeakerArrangement in = arrangementOf(inputs), out = arrangementOf(outputs);
        return host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out);
    }
    void resume() { host.dispatch(effMainsChanged, 0, 1); }

    // Blocks past the latency, each checked: nothing written past the arrangement, every
    // output of it written.
    void play(HostBlock& block, int blocks) {
        for (int b = 0; b < blocks; ++b) {
            block.mark();
            host.process(block.inputs(), block.outputs(), kFrames);
            // The effect's own outputs, however many more the host has.
            for (int c = 0; c < block.outputCount() && c < kEffectChannels; ++c)
                ASSERT_TRUE(written(block.output(c))) << "output " << c << ", block " << b;
            for (int c = 0; c < block.canaryOutputs(); ++c)
                ASSERT_TRUE(untouched(block.output(block.outputCount() + c))) << "canary " << c << ", block " << b;
        }
    }
};

struct ArrangementCase {
    const char* name;
    std::function<void()> before;  // the host's calls before it plays
    int inputs, outputs;           // the arrays it plays with
    int silentFrom;                // outputs from here on get silence only
};

TEST_F(CallOrderTest, NoBlockReachesBeyondTheArrangementInForce) {
    const ArrangementCase cases[] = {
        {"two channels before the effect is on, an algorithm built by a rate change",
         [this] {
             host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
             EXPECT_EQ(arrange(2, 2), 1);
         },
         2, 2, 2},
        {"six, then two while the effect is on",
         [this] {
             resume();
             HostBlock six(6, 6, false);
             host.process(six.inputs(), six.outputs(), kFrames);
             EXPECT_EQ(arrange(6, 2), 1);
         },
         6, 2, 2},
        {"two, then six while the effect is on",
         [this] {
             arrange(2, 2);
             resume();
             EXPECT_EQ(arrange(6, 6), 1);
         },
         6, 6, 6},
        {"one input, two outputs",
         [this] {
             arrange(1, 2);
             resume();
         },
         1, 2, 1},
        {"eight of each",
         [this] {
             arrange(8, 8);
             resume();
         },
         8, 8, 6},
    };
    for (const ArrangementCase& k : cases) {
        for (bool canaries : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (canaries ? ", arrays with canaries" : ", arrays of exact length"));
            TearDown();
            SetUp();
            k.before();
            HostBlock block(k.inputs, k.outputs, canaries && k.outputs < kEffectChannels);
            play(block, MXQuarvelPlugIn::kLatency / kFrames + 8);
            EXPECT_FALSE(silent(block.output(0))) << "the first channel carries sound after the latency";
            for (int c = k.silentFrom; c < k.outputs && c < kEffectChannels; ++c)
                EXPECT_TRUE(silent(block.output(c))) << c;
        }
    }
}

TEST_F(CallOrderTest, AnArrangementWithoutChannelsIsRefusedAndTheOneInForceStays) {
    arrange(2, 2);
    resume();
    EXPECT_EQ(arrange(0, 0), 0);
    EXPECT_EQ(arrange(2, -3), 0);
    EXPECT_EQ(arrange(0, 2), 0);
    EXPECT_EQ(plugin->getChannels(), 2);
    HostBlock block(2, 2, true);
    play(block, 4);
}

// The product whose rebuild runs a host block before it builds the new object, as a block
// on the audio thread arrives during a rebuild on another.
class ProcessingDuringRebuild : public shelltest::ProductUnderTest {
public:
    MXQuarvelAlgo* createAlgorithm(int inputs, int rate, int outputs) override {
        if (during) during();
        return MXQuarvelPlugIn::createAlgorithm(inputs, rate, outputs);
    }
    std::function<void()> during;
};

TEST(CallOrder, BlocksWithoutARunningAlgorithmAreSilent) {
    struct Case {
        const char* name;
        std::function<void(shelltest::TestHost&)> before;
    };
    const Case cases[] = {
        {"right after effOpen", [](shelltest::TestHost& host) { host.dispatch(effOpen); }},
        {"before the effect is switched on",
         [](shelltest::TestHost& host) {
             host.dispatch(effOpen);
             host.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
             host.dispatch(effSetBlockSize, 0, kFrames);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        shelltest::TestHost host;
        auto* plugin = new shelltest::ProductUnderTest();
        plugin->initInstance();
        host.attach(plugin->getAeffect());
        k.before(host);
        HostBlock block(6, 6, false);
        host.process(block.inputs(), block.outputs(), kFrames);
        for (int c = 0; c < 6; ++c) EXPECT_TRUE(silent(block.output(c))) << c;
        host.dispatch(effClose);
    }

    // A block that arrives while the algorithm is being rebuilt.
    shelltest::TestHost host;
    auto* plugin = new ProcessingDuringRebuild();
    plugin->initInstance();
    host.attach(plugin->getAeffect());
    host.dispatch(effMainsChanged, 0, 1);
    HostBlock block(6, 6, false);
    bool ran = false;
    plugin->during = [&] {
        block.mark();
        host.process(block.inputs(), block.outputs(), kFrames);
        ran = true;
    };
    host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    ASSERT_TRUE(ran);
    for (int c = 0; c < 6; ++c) EXPECT_TRUE(silent(block.output(c))) << "during a rebuild, output " << c;
    host.dispatch(effClose);
}

TEST_F(CallOrderTest, MissingPointersSilenceTheOutputsThatAreThere) {
    resume();
    HostBlock block(6, 6, false);
    host.process(block.inputs(), block.outputs(), kFrames);
    block.mark();
    block.nullOutput(3);
    host.process(block.inputs(), block.outputs(), kFrames);
    for (int c : {0, 1, 2, 4, 5}) EXPECT_TRUE(silent(block.output(c))) << c;
    block.mark();
    host.process(nullptr, block.outputs(), kFrames);
    for (int c : {0, 1, 2, 4, 5}) EXPECT_TRUE(silent(block.output(c))) << "no input array, output " << c;
    host.process(block.inputs(), nullptr, kFrames);  // nothing to write to
}

}  // namespace
