#include "processing/CrossfadeSplicer.h"

#include "processing/ChannelOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Prefills the output rows and is not a value the test signals take, so finding it after a call
// proves that the sample was not written.
constexpr float kGuard = -777.0f;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The pointer tables refer into the row vectors, so the rows must not be resized after
// construction, and a copy of this struct would still point at the source's rows.
struct Signals {
    Signals(int channels, int length, float oldValue, float newValue)
        : oldRows(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(length), oldValue)),
          newRows(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(length), newValue)),
          outRows(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(length), kGuard)) {
        for (int c = 0; c < channels; ++c) {
            oldPtrs.push_back(oldRows[static_cast<std::size_t>(c)].data());
            newPtrs.push_back(newRows[static_cast<std::size_t>(c)].data());
            outPtrs.push_back(outRows[static_cast<std::size_t>(c)].data());
        }
    }
    std::vector<std::vector<float>> oldRows, newRows, outRows;
    std::vector<float*> oldPtrs, newPtrs, outPtrs;
};

}  // namespace

TEST(CrossfadeSplicerTest, SplicesHeadFadeAndTail) {
    // Old is 1 and new is 0, so an expected value is simply the old signal's gain. With head 2 and
    // fade 3, output 3 is one step into the fade: 1 - 1/3 = 2/3.
    struct Case {
        int head, fade, n;
        std::vector<float> expected;
    } cases[] = {
        {0, 4, 10, {1.0f, 0.75f, 0.5f, 0.25f, 0, 0, 0, 0, 0, 0}},
        {2, 4, 4, {1.0f, 1.0f, 1.0f, 0.5f}},  // the fade is cut to two samples
        {2, 3, 8, {1.0f, 1.0f, 1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0, 0, 0}},
        {5, 4, 3, {1.0f, 1.0f, 1.0f}},
        {0, 0, 3, {0, 0, 0}},
        {-5, 2, 4, {1.0f, 0.5f, 0, 0}},  // a negative head counts as none
        {1, -2, 3, {1.0f, 0, 0}},
        {0, 4, 0, {}},
        {0, 4, -3, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "head " << k.head << " fade " << k.fade << " n " << k.n);
        Signals s(2, 16, 1.0f, 0.0f);
        CrossfadeSplicer splicer(2, k.head, k.fade);
        splicer.splice(s.newPtrs.data(), 0, s.oldPtrs.data(), 0, s.outPtrs.data(), 3, k.n);
        for (int c = 0; c < 2; ++c) {
            const auto& out = s.outRows[static_cast<std::size_t>(c)];
            for (int i = 0; i < 16; ++i) {
                const int rel = i - 3;
                // Output begins at index 3, so index 3 maps to expected[0]. For a zero or negative
                // n the expected list is empty and the whole row must keep the guard.
                const bool written = rel >= 0 && rel < static_cast<int>(k.expected.size());
                const float expected = written ? k.expected[static_cast<std::size_t>(rel)] : kGuard;
                EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(i)], expected) << c << "," << i;
            }
        }
    }
}

TEST(CrossfadeSplicerTest, ReadsOnlyWhatEachPieceNeedsAtAlignedPositions) {
    // new: NaN before newOffset + head; old: NaN from oldOffset + head + fade on.
    const int head = 3, fade = 5, n = 12, newOffset = 4, oldOffset = 1, outOffset = 2;
    Signals s(3, 24, 0.0f, 0.0f);
    for (int c = 0; c < 3; ++c) {
        auto& o = s.oldRows[static_cast<std::size_t>(c)];
        auto& w = s.newRows[static_cast<std::size_t>(c)];
        for (int i = 0; i < 24; ++i) {
            o[static_cast<std::size_t>(i)] =
                i < oldOffset + head + fade ? 100.0f * static_cast<float>(c) + static_cast<float>(i) : kNaN;
            w[static_cast<std::size_t>(i)] =
                i < newOffset + head ? kNaN : -100.0f * static_cast<float>(c) - static_cast<float>(i);
        }
    }
    CrossfadeSplicer splicer(3, head, fade);
    splicer.splice(s.newPtrs.data(), newOffset, s.oldPtrs.data(), oldOffset, s.outPtrs.data(), outOffset, n);
    for (int c = 0; c < 3; ++c) {
        const auto& o = s.oldRows[static_cast<std::size_t>(c)];
        const auto& w = s.newRows[static_cast<std::size_t>(c)];
        const auto& out = s.outRows[static_cast<std::size_t>(c)];
        for (int i = 0; i < n; ++i) {
            const float x = out[static_cast<std::size_t>(outOffset + i)];
            ASSERT_FALSE(std::isnan(x)) << c << "," << i;
            const float oldAt = o[static_cast<std::size_t>(oldOffset + i)];
            const float newAt = w[static_cast<std::size_t>(newOffset + i)];
            if (i < head) {
                EXPECT_EQ(x, oldAt);
            } else if (i == head) {
                EXPECT_EQ(x, oldAt);  // the fade starts on the old signal
            } else if (i >= head + fade) {
                EXPECT_EQ(x, newAt);
            } else {
                const double g = 1.0 - (i - head) / static_cast<double>(fade);
                EXPECT_NEAR(x, static_cast<double>(oldAt - newAt) * g + static_cast<double>(newAt), 1e-3);
            }
        }
    }
}

TEST(CrossfadeSplicerTest, CrossfadeIsTheChannelCrossfadeFromOldToNew) {
    Signals s(2, 40, 0.0f, 0.0f), t(2, 40, 0.0f, 0.0f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 40; ++i) {
            const float o = std::sin(0.3f * static_cast<float>(i + c));
            const float w = std::cos(0.2f * static_cast<float>(i - c));
            s.oldRows[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] = o;
            s.newRows[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)] = w;
        }
    // Built with no head and no fade of its own, so the fade length of 30 can come only from the
    // crossfade call.
    CrossfadeSplicer splicer(2, 0, 0);
    splicer.crossfade(s.newPtrs.data(), 5, s.oldPtrs.data(), 2, s.outPtrs.data(), 1, 30);
    crossfadeChannels(2, s.newPtrs.data(), 5, s.oldPtrs.data(), 2, t.outPtrs.data(), 1, 30);
    EXPECT_EQ(s.outRows, t.outRows);
    // Bit-exact because the old gain is 1 at the first sample. The 30 samples fill outputs 1 to
    // 30, so 0 and 31 on either side must keep the guard.
    EXPECT_EQ(s.outRows[0][1], s.oldRows[0][2]);
    EXPECT_EQ(s.outRows[0][0], kGuard);
    EXPECT_EQ(s.outRows[0][31], kGuard);
}

TEST(CrossfadeSplicerTest, NothingToWrite) {
    Signals s(2, 8, 1.0f, 0.0f);
    CrossfadeSplicer splicer(2, 1, 3);
    splicer.crossfade(s.newPtrs.data(), 0, s.oldPtrs.data(), 0, s.outPtrs.data(), 0, 0);
    // With zero channels the valid pointers and the length of 8 must make no difference: no row is
    // touched.
    CrossfadeSplicer none(0, 1, 3);
    none.splice(s.newPtrs.data(), 0, s.oldPtrs.data(), 0, s.outPtrs.data(), 0, 8);
    none.crossfade(s.newPtrs.data(), 0, s.oldPtrs.data(), 0, s.outPtrs.data(), 0, 8);
    for (const auto& row : s.outRows) EXPECT_EQ(row, std::vector<float>(8, kGuard));
}
