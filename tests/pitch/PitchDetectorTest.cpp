#include "pitch/PitchDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/pitch/SyntheticSignals.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr double kRate = 44100.0;
constexpr int kHistory = 88200;

// Opens the lag history to the tests: lags can be placed as if measured, pushed through
// the smoothing as write() does, and read back per frame.
class ProbeDetector : public PitchDetector {
public:
    ProbeDetector(double rate = kRate, float rateMode = 1.0f, int history = kHistory, int channels = 1)
        : PitchDetector(channels, rate, rateMode, history) {}

    // Frames 0 .. n-1 carry the given lags, without smoothing.
    void place(const std::vector<float>& lags) {
        for (size_t j = 0; j < lags.size(); ++j) m_pLags[j % static_cast<size_t>(m_nSlots)] = lags[j];
        m_nNextSlot = static_cast<int>(lags.size() % static_cast<size_t>(m_nSlots));
        m_dFrames = static_cast<double>(lags.size());
    }
    // One analysis result as write() stores it, smoothing included.
    void push(float lag) {
        const int stride = m_bFullRate ? 1 : 2;
        for (int i = 0; i < stride; ++i) m_pLags[(m_nNextSlot + i) % m_nSlots] = lag;
        m_nNextSlot = (m_nNextSlot + stride) % m_nSlots;
        smoothHistory(stride);
        m_dFrames += stride;
    }
    float lagOfFrame(int frame) const {
        const int age = static_cast<int>(m_dFrames) - frame;
        int slot = (m_nNextSlot - age) % m_nSlots;
        if (slot < 0) slot += m_nSlots;
        return m_pLags[slot];
    }
    void smoothNewest() { smoothHistory(m_bFullRate ? 1 : 2); }
    double positionOf(int frame) const { return static_cast<double>(frame) * m_nHop; }
};

std::vector<float*> rowsOf(std::vector<std::vector<float>>& channels) {
    std::vector<float*> rows;
    for (auto& c : channels) rows.push_back(c.data());
    return rows;
}

// Feeds a mono signal in chunks of the given sizes (cycled).
void feed(PitchDetector& d, const std::vector<float>& signal, const std::vector<int>& chunks) {
    std::vector<float> copy = signal;
    float* rows[1] = {copy.data()};
    int offset = 0;
    for (size_t i = 0; offset < static_cast<int>(copy.size()); ++i) {
        const int n = std::min(chunks[i % chunks.size()], static_cast<int>(copy.size()) - offset);
        d.write(rows, offset, n);
        offset += n;
    }
}

TEST(PitchDetector, SizesFollowTheSampleRate) {
    struct Case {
        double rate;
        int hop, frame, slots;
    };
    const Case cases[] = {{22050.0, 235, 1024, 188}, {44100.0, 470, 2048, 188},  {48000.0, 512, 2048, 188},
                          {88200.0, 940, 4096, 188}, {96000.0, 1024, 4096, 188}, {192000.0, 2048, 8192, 188}};
    for (const Case& c : cases) {
        PitchDetector d(2, c.rate, 1.0f, static_cast<int>(2 * c.rate));
        EXPECT_EQ(d.getHop(), c.hop) << c.rate;
        EXPECT_EQ(d.getFrameLength(), c.frame) << c.rate;
        EXPECT_EQ(d.getSlots(), c.slots) << c.rate;
        EXPECT_EQ(d.m_nLength, static_cast<int>(2 * c.rate));
        EXPECT_EQ(d.m_nChannels, 2);
    }
}

TEST(PitchDetector, FramesAreAnalysedOncePerHopAfterTheFirstFrame) {
    struct Step {
        int samples;
        double frames;
    };
    const Step steps[] = {{2047, 0}, {1, 1}, {469, 1}, {1, 2}, {470 * 3, 5}, {0, 5}, {470 * 10 + 469, 15}};
    PitchDetector d(1, kRate, 1.0f, kHistory);
    std::vector<float> block(10000, 0.25f);
    float* rows[1] = {block.data()};
    for (const Step& s : steps) {
        d.write(rows, 0, s.samples);
        EXPECT_EQ(d.getFrames(), s.frames) << "after " << d.getTotalWritten() << " samples";
    }

    // Half rate: one analysis per two hops, two slots each.
    PitchDetector half(1, kRate, 0.0f, kHistory);
    half.write(rows, 0, 2048);
    EXPECT_EQ(half.getFrames(), 2.0);
    half.write(rows, 0, 939);
    EXPECT_EQ(half.getFrames(), 2.0);
    half.write(rows, 0, 1);
    EXPECT_EQ(half.getFrames(), 4.0);
}

// The analysis sees one continuous mono mix whatever the chunking, and a stereo pair of
// identical channels reads as that channel.
TEST(PitchDetector, ChunkingAndChannelsDoNotChangeTheLags) {
    const std::vector<float> signal = synth::vowelGlide(140.0, 260.0, kRate, 30000);
    PitchDetector whole(1, kRate, 1.0f, kHistory), pieces(1, kRate, 1.0f, kHistory);
    feed(whole, signal, {30000});
    feed(pieces, signal, {1, 511, 64, 2048, 3000, 7});
    std::vector<std::vector<float>> stereo(2, signal);
    std::vector<float*> rows = rowsOf(stereo);
    PitchDetector pair(2, kRate, 1.0f, kHistory);
    for (int offset = 0; offset < 30000; offset += 1000) pair.write(rows.data(), offset, 1000);

    ASSERT_EQ(whole.getFrames(), pieces.getFrames());
    ASSERT_EQ(whole.getFrames(), pair.getFrames());
    for (int f = 0; f < static_cast<int>(whole.getFrames()); ++f) {
        const double p = static_cast<double>(f) * whole.getHop();
        const float want = whole.getLagAt(p);
        EXPECT_EQ(pieces.getLagAt(p), want) << "frame " << f;
        EXPECT_EQ(pair.getLagAt(p), want) << "frame " << f;
    }

    // The ring holds both channels as written, never past the newest frame.
    std::vector<std::vector<float>> out(2, std::vector<float>(100, -1.0f));
    std::vector<float*> outRows = rowsOf(out);
    int got = -1;
    pair.read(29950.0, outRows.data(), 0, 100, &got);
    ASSERT_EQ(got, 50);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(out[static_cast<size_t>(c)][static_cast<size_t>(i)], signal[static_cast<size_t>(29950 + i)]);
    pair.read(30000.0, outRows.data(), 0, 100, &got);
    EXPECT_EQ(got, 0);
}

TEST(PitchDetector, AnswersTheStartValueBeforeAnyFrame) {
    PitchDetector d(1, kRate, 1.0f, kHistory);
    std::vector<float> block(2047, 0.5f);
    float* rows[1] = {block.data()};
    d.write(rows, 0, 2047);
    for (double p : {-1e300, -1.0, 0.0, 1000.0, 1e12, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()})
        EXPECT_EQ(d.getLagAt(p), 512.0f) << p;
}

TEST(PitchDetector, PositionsMapToFramesWithinTheHeldHistory) {
    ProbeDetector d;
    std::vector<float> lags;
    for (int j = 0; j < 300; ++j) lags.push_back(100.0f + 0.1f * static_cast<float>(j));
    d.place(lags);  // frames 112 .. 299 held
    struct Case {
        double position;
        int frame;
    };
    const double hop = d.getHop();
    const Case cases[] = {{200 * hop, 200},
                          {(200.4) * hop, 200},
                          {(200.6) * hop, 201},
                          {299 * hop, 299},
                          {1e12, 299},
                          {std::numeric_limits<double>::infinity(), 299},
                          {std::numeric_limits<double>::quiet_NaN(), 299},
                          {112 * hop, 112},
                          {0.0, 112},
                          {-1e300, 112}};
    for (const Case& c : cases) EXPECT_EQ(d.getLagAt(c.position), lags[static_cast<size_t>(c.frame)]) << c.position;
}

// A lag that differs from its older neighbour by more than 20 % of itself is put to a
// weighted vote of the twenty newest lags when it is ten slots old.
TEST(PitchDetector, SingleOutliersAreVotedAway) {
    struct Case {
        float outlier;
        float result;
    };
    const Case cases[] = {{126.0f, 100.0f}, {79.0f, 100.0f},  {124.0f, 124.0f},
                          {80.0f, 80.0f},   {200.0f, 100.0f}, {20.0f, 0.0f}};
    for (float rateMode : {1.0f, 0.0f}) {
        for (const Case& c : cases) {
            ProbeDetector d(kRate, rateMode);
            const int stride = rateMode > 0.0f ? 1 : 2;
            for (int i = 0; i < 15; ++i) d.push(100.0f);
            d.push(c.outlier);
            const int frame = static_cast<int>(d.getFrames()) - stride;
            for (int i = 0; i < 10 / stride - 1; ++i) d.push(100.0f);
            EXPECT_EQ(d.lagOfFrame(frame), c.outlier) << "reconsidered before age 10";
            d.push(100.0f);
            for (int s = 0; s < stride; ++s)
                EXPECT_EQ(d.lagOfFrame(frame + s), c.result)
                    << c.outlier << (stride == 1 ? " full rate" : " half rate");
        }
    }
}

TEST(PitchDetector, VoteTakesTheHeaviestClusterMean) {
    // Ages 0..9 hold 150 (weight 42.5), ages 11..19 hold 100 (weight 26.25): the target
    // at age 10 (60) moves to the 150 cluster.
    ProbeDetector d;
    for (int i = 0; i < 9; ++i) d.push(100.0f);
    d.push(60.0f);
    const int frame = static_cast<int>(d.getFrames()) - 1;
    for (int i = 0; i < 10; ++i) d.push(150.0f);
    EXPECT_EQ(d.lagOfFrame(frame), 150.0f);

    // Near-equal members join one cluster and average by weight: 100 and 104 alternate in
    // ages 0..9, 200 in ages 11..19 and the target 300 at age 10.
    ProbeDetector m;
    for (int i = 0; i < 9; ++i) m.push(200.0f);
    m.push(300.0f);
    const int target = static_cast<int>(m.getFrames()) - 1;
    float weighted = 0.0f, weights = 0.0f;
    const float w[10] = {6.5f, 6.0f, 5.5f, 5.0f, 4.5f, 4.0f, 3.5f, 3.0f, 2.5f, 2.0f};  // ages 9 .. 0
    for (int i = 0; i < 10; ++i) {
        const float lag = (i % 2 == 0) ? 100.0f : 104.0f;
        m.push(lag);
        weighted += w[i] * lag;
        weights += w[i];
    }
    EXPECT_FLOAT_EQ(m.lagOfFrame(target), weighted / weights);

    // Weight 4.25 at age 13 decides a close vote: 150 at ages 3, 6, 7, 8, 9 (26.5) against
    // 100 at ages 11 .. 19 (26.25); unvoiced zeros do not vote.
    ProbeDetector close;
    std::vector<float> byAge(20, 0.0f);
    for (int age : {3, 6, 7, 8, 9}) byAge[static_cast<size_t>(age)] = 150.0f;
    byAge[10] = 60.0f;
    for (int age = 11; age < 20; ++age) byAge[static_cast<size_t>(age)] = 100.0f;
    close.place(std::vector<float>(byAge.rbegin(), byAge.rend()));
    close.smoothNewest();
    EXPECT_EQ(close.lagOfFrame(9), 150.0f);
}

TEST(PitchDetector, JumpsAreRepairedWhenFirstAskedFor) {
    ProbeDetector d;
    std::vector<float> lags(30, 100.0f);
    lags[20] = 200.0f;
    d.place(lags);
    const double p = d.positionOf(20);
    EXPECT_EQ(d.getLagAt(p), 200.0f);  // this answer still the measured lag
    EXPECT_EQ(d.lagOfFrame(20), 100.0f);
    EXPECT_EQ(d.getLagAt(p), 100.0f);
    // A change of up to 40 % of the previous lag is left alone.
    ProbeDetector small;
    lags[20] = 139.0f;
    small.place(lags);
    EXPECT_EQ(small.getLagAt(p), 139.0f);
    EXPECT_EQ(small.lagOfFrame(20), 139.0f);
}

TEST(PitchDetector, UnvoicedFramesAnswerNearbyVoicedLagsOrThePreviousAnswer) {
    ProbeDetector d;
    std::vector<float> lags(40, 0.0f);  // frames 30 .. 39 unvoiced
    for (int j = 0; j < 30; ++j) lags[static_cast<size_t>(j)] = 100.0f + static_cast<float>(j);
    d.place(lags);
    // The newest frame's window holds only itself: no voiced lag, so the previous answer.
    EXPECT_EQ(d.getLagAt(d.positionOf(39)), 512.0f);
    EXPECT_EQ(d.getLagAt(d.positionOf(29)), 129.0f);
    EXPECT_EQ(d.getLagAt(d.positionOf(39)), 129.0f);
    // Frame 30's window reaches back to frame 21: the median of 121 .. 129. The drop from
    // 129 to 0 also repairs the slot with that median.
    EXPECT_EQ(d.getLagAt(d.positionOf(30)), 125.0f);
    EXPECT_EQ(d.lagOfFrame(30), 125.0f);
}

TEST(PitchDetector, MedianOfTheWindowAroundAFrame) {
    ProbeDetector d;
    // Frames 0 .. 4, newest last; frame 2's window holds frames 4 .. 0 (count 5).
    d.place({100.0f, 110.0f, 120.0f, 0.0f, 130.0f});
    EXPECT_EQ(d.getMedianLag(2, 30.0f, -1.0f), 110.0f);  // 130 120 110 100: the smaller middle
    EXPECT_EQ(d.getMedianLag(3, 30.0f, -1.0f), 120.0f);  // frames 4, 3, 2 -> 130, 120
    EXPECT_EQ(d.getMedianLag(4, 30.0f, -1.0f), 130.0f);  // the newest alone
    EXPECT_EQ(d.getMedianLag(5, 30.0f, -1.0f), -1.0f);   // beyond the newest: empty
    EXPECT_EQ(d.getMedianLag(2, 125.0f, -1.0f), 130.0f);
    EXPECT_EQ(d.getMedianLag(2, 500.0f, 7.0f), 7.0f);
    // Far back, the window stops at the whole history.
    EXPECT_EQ(d.getMedianLag(-1000000, 30.0f, -1.0f), 110.0f);
}

TEST(PitchDetector, ResetKeepsTheEstimatorsMemory) {
    const std::vector<float> silence(2048, 0.0f);
    ProbeDetector fresh;
    feed(fresh, silence, {2048});
    EXPECT_EQ(fresh.lagOfFrame(0), 50.0f);  // the minimum lag, no history

    ProbeDetector used;
    feed(used, synth::sawtooth(220.0, kRate, 8000), {512});
    used.reset();
    EXPECT_EQ(used.getTotalWritten(), 0.0);
    EXPECT_EQ(used.getFrames(), 0.0);
    EXPECT_EQ(used.getLagAt(0.0), 512.0f);
    std::vector<float> out(16, -1.0f);
    float* rows[1] = {out.data()};
    int got = -1;
    used.read(-16.0, rows, 0, 16, &got);
    EXPECT_EQ(got, 16);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
    feed(used, silence, {2048});
    ASSERT_EQ(used.getFrames(), 1.0);
    // The local search still centres on the sawtooth's period of 200: 160 wins the tie.
    EXPECT_EQ(used.lagOfFrame(0), 160.0f);
}

TEST(PitchDetector, StreamingAllocatesNothing) {
    PitchDetector d(2, kRate, 1.0f, kHistory);
    std::vector<std::vector<float>> in(2, synth::sawtooth(180.0, kRate, 20000));
    std::vector<float*> rows = rowsOf(in);
    std::vector<std::vector<float>> out(2, std::vector<float>(512));
    std::vector<float*> outRows = rowsOf(out);
    testsupport::AllocationCounter counter;
    for (int round = 0; round < 2; ++round) {
        for (int offset = 0; offset + 500 <= 20000; offset += 500) {
            d.write(rows.data(), offset, 500);
            int got = 0;
            d.read(d.getTotalWritten() - 3000.0, outRows.data(), 0, 512, &got);
            d.getLagAt(d.getTotalWritten() - 3000.0);
        }
        d.reset();
    }
    EXPECT_EQ(counter.count(), 0u);
}

// Rates far from the usual ones, and histories shorter than the vote, stay defined.
TEST(PitchDetector, OddRatesAndShortHistoriesStayWithinTheirBuffers) {
    struct Case {
        double rate;
        int history;
    };
    const Case cases[] = {{50.0, 100}, {1000.0, 2000}, {8000.0, 16000}, {44100.0, 3000}, {384000.0, 768000}, {0.0, 0}};
    for (const Case& c : cases) {
        PitchDetector d(1, c.rate, 1.0f, c.history);
        const std::vector<float> noise = synth::whiteNoise(6, 40000);
        feed(d, noise, {333});
        for (double p : {0.0, 1000.0, 39999.0, 1e9}) {
            const float lag = d.getLagAt(p);
            EXPECT_GT(lag, 0.0f) << c.rate;
            EXPECT_LE(lag, 1e6f) << c.rate;
        }
    }
}

}  // namespace
