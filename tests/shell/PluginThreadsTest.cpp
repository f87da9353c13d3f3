// The audio thread processes while the user-interface thread switches the effect off and
// on, changes the sample rate and the block size, loads programs and sets parameters. Under
// ThreadSanitizer any unguarded sharing between the two (above all the algorithm object
// deleted or reset under a block) is reported; elsewhere the test checks that both sides
// ran, that every block was written (sound, or silence while the algorithm is rebuilt) and
// that the output stayed finite.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "processing/MXQuarvelAlgo.h"
#include "tests/shell/ShellTestHost.h"

namespace {

using shelltest::Buffers;
using shelltest::TestHost;

class AudioThread {
public:
    // Every growEvery-th block is one sample longer than the one before, beyond the block
    // size the host announced.
    AudioThread(TestHost& host, int frames, int growEvery)
        : m_host(host), m_buffers(6, frames + 4096), m_nFrames(frames), m_nGrowEvery(growEvery), m_thread([this] {
              run();
          }) {}
    ~AudioThread() { stop(); }

    void waitForBlocks(int count) const {
        while (blocks.load() < count) std::this_thread::yield();
    }
    void stop() {
        m_bStop = true;
        if (m_thread.joinable()) m_thread.join();
    }

    std::atomic<int> blocks{0};
    std::atomic<int> unwritten{0};
    std::atomic<bool> finite{true};

private:
    void run() {
        int frames = m_nFrames;
        while (!m_bStop.load()) {
            const int n = blocks.load();
            if (m_nGrowEvery > 0 && n % m_nGrowEvery == m_nGrowEvery - 1 && frames < m_nFrames + 4096) ++frames;
            m_host.setParameter(n % 3, static_cast<float>(n % 7) / 6.0f);  // automation on the audio thread
            m_buffers.markOutputs();
            m_host.process(m_buffers.inputs(), m_buffers.outputs(), frames);
            for (int c = 0; c < 6; ++c) {
                if (m_buffers.output(c, 0) == Buffers::kMarker || m_buffers.output(c, frames - 1) == Buffers::kMarker) {
                    unwritten.fetch_add(1);
                    break;
                }
            }
            if (!std::isfinite(m_buffers.output(n % 6, frames - 1))) finite = false;
            blocks = n + 1;
        }
    }

    TestHost& m_host;
    Buffers m_buffers;
    const int m_nFrames;
    const int m_nGrowEvery;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

class ThreadsTest : public shelltest::ProductTest {
protected:
    void SetUp() override {
        ProductTest::SetUp();
        host.dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
        host.dispatch(effSetBlockSize, 0, 128);
        host.dispatch(effMainsChanged, 0, 1);
    }
};

TEST_F(ThreadsTest, ReconfiguringWhileBlocksAreProcessed) {
    AudioThread audio(host, 128, 0);
    audio.waitForBlocks(2);
    const float rates[] = {48000.0f, 44100.0f, 32000.0f};
    for (int i = 0; i < 24; ++i) {
        host.dispatch(effMainsChanged, 0, 0);
        host.dispatch(effMainsChanged, 0, 1);
        if (i % 4 == 0) host.dispatch(effSetSampleRate, 0, 0, nullptr, rates[(i / 4) % 3]);
        host.dispatch(effSetProgram, 0, i % 10);
        host.setParameter(i % 3, 0.25f);
        audio.waitForBlocks(audio.blocks.load() + 1);
    }
    audio.stop();
    EXPECT_GT(audio.blocks.load(), 24);
    EXPECT_EQ(audio.unwritten.load(), 0) << "of " << audio.blocks.load() << " blocks";
    EXPECT_TRUE(audio.finite.load());
    EXPECT_TRUE(plugin->algorithmReady());
}

TEST_F(ThreadsTest, LongerBlocksWhileTheOtherThreadRebuilds) {
    AudioThread audio(host, 128, 3);
    audio.waitForBlocks(2);
    for (int i = 0; i < 12; ++i) {
        host.dispatch(effSetSampleRate, 0, 0, nullptr, i % 2 == 0 ? 48000.0f : 44100.0f);
        host.dispatch(effMainsChanged, 0, 1);
        audio.waitForBlocks(audio.blocks.load() + 2);
    }
    audio.stop();
    EXPECT_EQ(plugin->getBlockSize(), 128) << "the audio thread takes longer blocks in pieces";
    EXPECT_EQ(audio.unwritten.load(), 0) << "of " << audio.blocks.load() << " blocks";
    EXPECT_TRUE(audio.finite.load());
    EXPECT_TRUE(plugin->algorithmReady());
}

TEST_F(ThreadsTest, RateAndBlockSizeSetFromAnotherThreadWhileProcessing) {
    // Outside the standard, but hosts do it: no resume around the changes, and the changes
    // come as fast as the thread can make them.
    AudioThread audio(host, 512, 0);
    audio.waitForBlocks(2);
    const float rates[] = {48000.0f, 44100.0f, 96000.0f};
    const VstIntPtr sizes[] = {64, 512, 2048, 128};
    for (int i = 0; i < 40; ++i) {
        host.dispatch(effSetSampleRate, 0, 0, nullptr, rates[i % 3]);
        host.dispatch(effSetBlockSize, 0, sizes[i % 4]);
    }
    audio.waitForBlocks(audio.blocks.load() + 2);
    audio.stop();
    EXPECT_EQ(audio.unwritten.load(), 0) << "of " << audio.blocks.load() << " blocks";
    EXPECT_TRUE(audio.finite.load());
    EXPECT_TRUE(plugin->algorithmReady());
}

}  // namespace
