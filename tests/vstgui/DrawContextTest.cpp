#include "platform/vstgui/CDrawContext.h"

#include "KitTestSupport.h"
#include "platform/vstgui/CFontDesc.h"

#include <gtest/gtest.h>

using namespace VSTGUI;
using kittest::argb;
using kittest::pixelAt;

namespace {

// Pixels hold alpha, red, green and blue from the top byte down, with the colour already
// multiplied by its alpha.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kOpaqueRed = 0xFFFF0000u;
constexpr std::uint32_t kOpaqueBlue = 0xFF0000FFu;

class Surface : public ::testing::Test {
protected:
    Surface() : target(new CBitmap(20, 10)), context(new CDrawContext(target)) {}
    // The context was built on the bitmap and goes first. Each test gets a fresh fixture, so no
    // clip, offset or colour carries over.
    ~Surface() override {
        context->forget();
        target->forget();
    }
    CBitmap* target;
    CDrawContext* context;
};

}  // namespace

TEST_F(Surface, FillsHonourOffsetClipAndSurfaceBounds) {
    context->offset(5, 2);
    context->setClipRect(CRect(-100, 0, 10, 4));  // relative to the offset
    CRect clip;
    // The clip comes back relative to the offset and not cut to the surface, exactly as it was
    // set.
    context->getClipRect(clip);
    EXPECT_EQ(clip, CRect(-100, 0, 10, 4));
    context->setFillColor(kRedCColor);
    context->fillRect(CRect(-10, -10, 100, 100));
    for (CCoord y = 0; y < 10; ++y) {
        for (CCoord x = 0; x < 20; ++x) {
            // With the offset (5, 2) the clip covers x from -95 to 15 and y from 2 to 6 on the
            // surface. The fill is larger on all sides, so the clip limits it, except at the left,
            // where the surface edge does.
            const bool inside = x < 15 && y >= 2 && y < 6;
            EXPECT_EQ(pixelAt(*target, x, y), inside ? kOpaqueRed : 0u) << x << "," << y;
        }
    }
}

TEST_F(Surface, TranslucentFillBlendsOverWhatIsThere) {
    context->setFillColor(kBlueCColor);
    context->fillRect(CRect(0, 0, 20, 10));
    context->setFillColor(CColor{255, 0, 0, 128});
    context->fillRect(CRect(0, 0, 1, 1));
    // Red at alpha 128 over opaque blue keeps 127/255 of the blue: red 128, blue 127, alpha 128 +
    // 127 = 255. The tolerance of 1 allows for rounding.
    const std::uint32_t p = pixelAt(*target, 0, 0);
    EXPECT_EQ(p >> 24, 255u);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 1);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 127, 1);
}

TEST_F(Surface, StrokedRectangleRunsOnTheOuterPixelsOnce) {
    // A translucent colour shows up double drawing: a corner blended twice would reach an alpha of
    // about 192 instead of 128.
    context->setFrameColor(CColor{255, 255, 255, 128});
    context->drawRect(CRect(2, 2, 6, 5));
    int touched = 0;
    for (CCoord y = 0; y < 10; ++y)
        for (CCoord x = 0; x < 20; ++x)
            if (pixelAt(*target, x, y) != 0) {
                ++touched;
                // Each pixel blended once over transparent black gives exactly the colour.
                EXPECT_EQ(pixelAt(*target, x, y), pixelops::premultiply(CColor{255, 255, 255, 128})) << x << "," << y;
                // Right and bottom are exclusive, so the rectangle 2..6 by 2..5 has its last
                // column at 5 and its last row at 4.
                EXPECT_TRUE(x == 2 || x == 5 || y == 2 || y == 4) << x << "," << y;
            }
    // Two full rows of 4 pixels, plus one pixel on each side in row 3, make 10.
    EXPECT_EQ(touched, 2 * 4 + 2 * 1);
}

TEST_F(Surface, LinesIncludeBothEnds) {
    context->setFrameColor(kWhiteCColor);
    context->moveTo(CPoint(1, 1));
    context->lineTo(CPoint(4, 1));
    // Each lineTo leaves the current point at its end, so this line starts at (4, 1) without
    // another moveTo.
    context->lineTo(CPoint(4, 3));
    for (CCoord x = 1; x <= 4; ++x) EXPECT_EQ(pixelAt(*target, x, 1), 0xFFFFFFFFu) << x;
    EXPECT_EQ(pixelAt(*target, 4, 3), 0xFFFFFFFFu);
    EXPECT_EQ(pixelAt(*target, 5, 1), 0u);
    EXPECT_EQ(pixelAt(*target, 0, 1), 0u);
}

TEST_F(Surface, BitmapsCompositeByAlphaOrCopyWithoutIt) {
    context->setFillColor(kBlueCColor);
    context->fillRect(CRect(0, 0, 20, 10));
    // 2 x 1: transparent, then half-transparent red.
    CBitmap* image = kittest::makeBitmap(2, 1, [](CCoord x, CCoord) { return x == 0 ? 0u : argb(128, 255, 0, 0); });
    // Each of the three draws goes to its own row, so one result does not disturb the next.
    image->draw(context, CRect(0, 0, 2, 1));
    EXPECT_EQ(pixelAt(*target, 0, 0), kOpaqueBlue);
    EXPECT_NE(pixelAt(*target, 1, 0), kOpaqueBlue);
    EXPECT_GT((pixelAt(*target, 1, 0) >> 16) & 0xFF, 100u);

    // The flag changes how the same stored pixels are drawn: the value 0 is now taken as black
    // with full alpha.
    image->setNoAlpha(true);
    image->draw(context, CRect(0, 1, 2, 2));
    EXPECT_EQ(pixelAt(*target, 0, 1), kOpaqueBlack);  // no alpha: an opaque copy

    // The last argument is an overall opacity. At 0 nothing changes, even though the image is
    // still marked as having no alpha.
    image->drawAlphaBlend(context, CRect(0, 2, 2, 3), CPoint(0, 0), 0);
    EXPECT_EQ(pixelAt(*target, 0, 2), kOpaqueBlue);
    EXPECT_EQ(pixelAt(*target, 1, 2), kOpaqueBlue);
    image->forget();
}

TEST_F(Surface, KeyedCopyLeavesOutTheTransparentColour) {
    CBitmap* image = kittest::makeBitmap(2, 1, [](CCoord x, CCoord) { return x == 0 ? 0xFFFF00FFu : kOpaqueRed; });
    image->setNoAlpha(true);
    // No key colour has been set yet, and 0xFFFF00FF is the one left out.
    image->drawTransparent(context, CRect(0, 0, 2, 1));
    EXPECT_EQ(pixelAt(*target, 0, 0), 0u);
    EXPECT_EQ(pixelAt(*target, 1, 0), kOpaqueRed);
    // Setting a key replaces the former one: the first pixel is now copied and the red one
    // skipped.
    image->setTransparentColor(kRedCColor);
    image->drawTransparent(context, CRect(0, 1, 2, 2));
    EXPECT_EQ(pixelAt(*target, 0, 1), 0xFFFF00FFu);
    EXPECT_EQ(pixelAt(*target, 1, 1), 0u);
    image->forget();
}

TEST_F(Surface, BlitsReadOnlyWhatTheSourceHolds) {
    CBitmap* image = kittest::solidBitmap(3, 3, kOpaqueRed);
    // Source areas reaching past every side of the image, and a destination off the surface.
    const struct {
        CRect dest;
        CPoint source;
    } cases[] = {{CRect(0, 0, 10, 10), CPoint(-5, -5)},
                 {CRect(0, 0, 10, 10), CPoint(2, 2)},
                 {CRect(-30, -30, 50, 50), CPoint(0, 0)},
                 {CRect(15, 5, 40, 40), CPoint(1, 0)}};
    for (const auto& c : cases) image->draw(context, c.dest, c.source);
    EXPECT_EQ(pixelAt(*target, 5, 5), kOpaqueRed);   // (0,0) of the first case
    EXPECT_EQ(pixelAt(*target, 0, 0), kOpaqueRed);   // (2,2) of the second
    EXPECT_EQ(pixelAt(*target, 16, 5), kOpaqueRed);  // (2,0) of the fourth
    EXPECT_EQ(pixelAt(*target, 17, 5), 0u);
    image->forget();
}

TEST(CDrawContextText, DrawsInsideTheRectangleAndMeasuresTheAdvance) {
    CBitmap* target = new CBitmap(80, 20);
    CDrawContext* context = new CDrawContext(target);
    context->setFont(kNormalFont, 14);
    EXPECT_EQ(context->getFont()->getSize(), 14);
    EXPECT_EQ(kNormalFont->getSize(), 12) << "a font of another size is the context's own";
    const CCoord wide = context->getStringWidth("WWWW");
    const CCoord narrow = context->getStringWidth("iiii");
    EXPECT_GT(wide, narrow);
    EXPECT_GT(narrow, 0);

    context->setFontColor(kWhiteCColor);
    const CRect box(10, 2, 70, 18);
    context->drawString("Hg", box);
    int inside = 0;
    for (CCoord y = 0; y < 20; ++y) {
        for (CCoord x = 0; x < 80; ++x) {
            if (pixelAt(*target, x, y) == 0) continue;
            // isInside accepts the right and bottom edges, so the two extra comparisons are needed
            // to keep ink off column 70 and row 18.
            EXPECT_TRUE(CPoint(x, y).isInside(box) && x < box.right && y < box.bottom) << x << "," << y;
            ++inside;
        }
    }
    // Without this the loop would also pass if no text were drawn at all.
    EXPECT_GT(inside, 10);

    // Left and right alignment put the ink at either end.
    CBitmap* aligned = new CBitmap(80, 20);
    CDrawContext* second = new CDrawContext(aligned);
    second->setFontColor(kWhiteCColor);
    second->drawStringUTF8("x", CRect(0, 0, 80, 20), kRightText);
    CCoord leftmost = 80;
    for (CCoord y = 0; y < 20; ++y)
        for (CCoord x = 0; x < 80; ++x)
            if (pixelAt(*aligned, x, y) != 0) leftmost = std::min(leftmost, x);
    EXPECT_GT(leftmost, 60);
    second->forget();
    aligned->forget();
    context->forget();
    target->forget();
}

TEST(COffscreenContext, StartsWithItsBackgroundAndCopiesIntoAnotherContext) {
    COffscreenContext* offscreen = new COffscreenContext(nullptr, 4, 3, kRedCColor);
    ASSERT_NE(offscreen->getBitmap(), nullptr);
    EXPECT_EQ(pixelAt(*offscreen->getBitmap(), 3, 2), kOpaqueRed);
    CRect clip;
    // The initial clip is the whole bitmap.
    offscreen->getClipRect(clip);
    EXPECT_EQ(clip, CRect(0, 0, 4, 3));
    CBitmap* target = new CBitmap(10, 10);
    CDrawContext* context = new CDrawContext(target);
    // The copy runs from the offscreen bitmap into the given context. The destination is exactly 4
    // by 3, so (8, 7) is its last pixel and (9, 8) lies just beyond.
    offscreen->copyFrom(context, CRect(5, 5, 9, 8));
    EXPECT_EQ(pixelAt(*target, 5, 5), kOpaqueRed);
    EXPECT_EQ(pixelAt(*target, 8, 7), kOpaqueRed);
    EXPECT_EQ(pixelAt(*target, 9, 8), 0u);
    context->forget();
    target->forget();
    offscreen->forget();
}
