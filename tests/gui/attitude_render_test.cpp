// Pixels of the model as the attitude thread draws it, on Mesa's software GL: the colours that
// the rotations, their order, the box faces, the arrows and the projection put at chosen spots.
#include "attitude_pictures.h"

#include "attitude/attitude_renderer.h"
#include "platform/gl/gl_offscreen.h"

#include <QOffscreenSurface>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The panel the renderer draws into. Its centre (188, 112) is the origin, so with identity
// matrices one unit spans 188 px across and 112 px down, and after the projection 112 px both
// ways.
const QSize kPanel(376, 224);

// Expected colours as 24-bit RGB, compared with pixels whose alpha byte is masked off.
enum Colour : QRgb {
    Black = 0x000000,
    Red = 0xff0000,
    Yellow = 0xffff00,
    White = 0xffffff,
    Green = 0x00ff00,
    Cyan = 0x00ffff,
    Blue = 0x0000ff,
};

// One pixel to check: where it is, the colour it must have, and a note printed when it differs.
struct Probe {
    int x, y;
    Colour colour;
    const char* what;
};

// The size check is fatal for this call only. A null picture, as a pass that draws nothing
// returns, stops here without reading any pixel, and the caller goes on to its next case. Each
// failure message carries the case name and the probe's note.
void expectProbes(const QImage& picture, const std::vector<Probe>& probes, const std::string& name)
{
    ASSERT_EQ(picture.size(), kPanel) << name;
    for (const Probe& probe : probes)
        EXPECT_EQ(picture.pixel(probe.x, probe.y) & 0xffffff, static_cast<QRgb>(probe.colour))
            << name << ": " << probe.what << " at (" << probe.x << ", " << probe.y << ")";
}

// Quaternion samples are given as an angle in degrees and an axis; the trailing 2 is the mode that
// marks them as quaternions, which the stale-angle test below relies on.
AttitudeSample quaternion(double angle, double u, double v, double w)
{
    return AttitudeSample{angle, u, v, w, 2};
}

// Each test gets its own surface and renderer, so the last-drawn state that makes a repeated pass
// draw nothing starts fresh.
class AttitudeRenderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Without a GL context the first picture comes back null, and the fatal assertion then
        // ends the test before any drawing.
        surface_ = makeLegacyGlSurface();
        renderer_ = std::make_unique<AttitudeRenderer>(*surface_, kPanel);
        ASSERT_FALSE(renderer_->firstPicture().isNull()) << "no OpenGL context (is a display there?)";
    }
    // The renderer is released before the surface it was built on.
    void TearDown() override
    {
        renderer_.reset();
        surface_.reset();
    }

    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<AttitudeRenderer> renderer_;
};

// Identity matrices: stretched to the panel (188 px per unit across, 112 down), -z side in front.
TEST_F(AttitudeRenderTest, FirstPictureIsDrawnBeforeTheProjection)
{
    // Drawn before setupProjection, with identity matrices: x = -0.36 lands at 188 - 0.36 × 188 ≈
    // 120, and y = 0.29 lands at 112 - 0.29 × 112 ≈ 80.
    expectProbes(renderer_->firstPicture(),
                 {
                     {120, 150, Red, "back face, stretched"},
                     {275, 90, Red, "back face reaches x = 0.47 of the half width"},
                     {290, 150, Black, "right of the stretched face"},
                     {188, 80, Black, "above the face (y = 0.29)"},
                     {188, 50, Green, "y arrow head"},
                     {60, 150, Black, "left of the face"},
                 },
                 "first picture");
}

// The scroll position and sample handed to drawPass together, and the probes its picture must
// pass.
struct TurnCase {
    const char* name;
    int scrollPosition;
    AttitudeSample sample;
    std::vector<Probe> probes;
};

// One model unit is 112 px on both axes after the projection; the origin is at (188, 112).
const std::vector<TurnCase> kTurnCases = {
    {"no turn (scroll 360, Euler 0, 0, 0)", 360, euler(0, 0, 0),
     {
         {160, 130, Yellow, "front face near the centre"},
         {188, 112, Blue, "z arrow head pointing at the viewer"},
         {305, 112, Red, "x arrow head right of the box"},
         {70, 112, Black, "nothing left of the box"},
         {188, 50, Green, "y arrow head above the box"},
         {134, 100, Yellow, "left edge of the box at x = -0.5"},
         {129, 100, Black, "just left of the box"},
         {241, 100, Yellow, "right edge of the box at x = 0.5"},
         {247, 100, Black, "just right of the box"},
         {160, 86, Yellow, "top edge at y = 0.25"},
         {160, 81, Black, "just above the box"},
         {160, 166, Yellow, "bottom edge at y = -0.5"},
         {160, 171, Black, "just below the box"},
     }},
    {"start position (scroll 180, Euler 0, 0, 0)", 180, euler(0, 0, 0),
     {
         {188, 112, Red, "back face at the centre, z arrow hidden behind it"},
         {160, 130, Red, "back face"},
         {70, 112, Red, "x arrow head left of the box"},
         {305, 112, Black, "nothing right of the box"},
         {188, 50, Green, "y arrow head above the box"},
     }},
    {"Euler yaw 90 (scroll 360)", 360, euler(0, 0, 90),
     {
         {160, 130, White, "right face turned to the viewer"},
         {188, 112, Red, "x arrow head pointing at the viewer"},
         {70, 112, Blue, "z arrow head to the left"},
         {305, 112, Black, "nothing to the right"},
         {188, 50, Green, "y arrow head above"},
     }},
    {"Euler pitch 90 (scroll 360)", 360, euler(0, 90, 0),
     {
         {160, 130, Cyan, "top face turned to the viewer"},
         {188, 112, Green, "y arrow head pointing at the viewer"},
         {160, 60, Cyan, "top face reaches z = -0.5 of the model"},
         {305, 112, Red, "x arrow head to the right"},
         {188, 40, Black, "nothing above"},
     }},
    // R_y(270) R_y(-90) R_z(-90) R_x(90): any other order of the four turns fails here.
    {"Euler roll 90, pitch 90, yaw 90 (scroll 270)", 270, euler(90, 90, 90),
     {
         {305, 112, Blue, "z arrow head to the right"},
         {150, 70, Blue, "bottom face turned to the viewer, square"},
         {230, 160, Blue, "bottom face"},
         {120, 112, Black, "nothing to the left"},
         {188, 40, Black, "nothing above"},
         {260, 150, Black, "right of the box, below the arrow"},
     }},
    // R_y(270) R(90 about -x): the scroll turn outermost; the other order fails every probe.
    {"quaternion 90 degrees about -x (scroll 270)", 270, quaternion(90, -0.7071, 0, 0),
     {
         {252, 112, Green, "y arrow head to the right"},
         {188, 112, Red, "x arrow head pointing at the viewer"},
         {150, 70, White, "right face turned to the viewer"},
         {205, 160, White, "right face, 0.75 wide"},
         {230, 150, Black, "right of the narrow box"},
         {120, 112, Black, "nothing to the left"},
     }},
    // The axis goes to the rotation unnormalised; GL normalises it.
    {"quaternion 90 degrees about an unnormalised -x (scroll 270)", 270, quaternion(90, -3, 0, 0),
     {
         {252, 112, Green, "y arrow head to the right"},
         {150, 70, White, "right face turned to the viewer"},
         {230, 150, Black, "right of the narrow box"},
     }},
};

// One renderer draws every case in list order, and a pass with the same scroll position and sample
// as the last one returns a null picture. Each case therefore differs from the one before it, and
// repeating a case next to itself fails the size check. The edge probes follow the 112 px unit: x
// = -0.5 lies at 132 and x = 0.5 at 244, checked inside at 134 and 241 and outside at 129 and 247.
TEST_F(AttitudeRenderTest, TurnsPutTheFacesAndArrowsWhereTheRotationOrderSays)
{
    renderer_->setupProjection();
    for (const TurnCase& turn : kTurnCases)
        expectProbes(renderer_->drawPass(turn.scrollPosition, turn.sample), turn.probes, turn.name);
}

TEST_F(AttitudeRenderTest, NoSampleDrawsNothing)
{
    renderer_->setupProjection();
    // A default sample counts as no sample: the pass yields a null picture, not an unturned model.
    EXPECT_TRUE(renderer_->drawPass(360, AttitudeSample{}).isNull());
    // An Euler sample keeps the angle of an earlier quaternion; only mode decides the kind.
    AttitudeSample sample = euler(0, 0, 0);
    // A leftover angle in Euler mode must not turn the model, so the front face still shows
    // yellow.
    sample.angle = 75;
    expectProbes(renderer_->drawPass(360, sample), {{160, 130, Yellow, "front face"}}, "Euler with a stale angle");
}

TEST_F(AttitudeRenderTest, APassLikeTheLastPictureDrawsNothing)
{
    renderer_->setupProjection();
    struct Pass {
        const char* what;
        int scrollPosition;
        AttitudeSample sample;
        bool draws;
    };
    // Each pass is compared only with the pass just before it. Both the scroll position and the
    // sample must repeat for nothing to be drawn, and going back to the first pass's values after
    // others still draws.
    const Pass passes[] = {
        {"first sample", 360, euler(0, 0, 0), true},
        {"the same again", 360, euler(0, 0, 0), false},
        {"new scroll position", 180, euler(0, 0, 0), true},
        {"new sample", 180, euler(0, 0, 90), true},
        {"the same again", 180, euler(0, 0, 90), false},
        {"quaternion sample", 180, quaternion(90, -0.7071, 0, 0), true},
        {"back to the first", 360, euler(0, 0, 0), true},
    };
    // A non-null picture counts as drawn.
    for (const Pass& pass : passes)
        EXPECT_EQ(!renderer_->drawPass(pass.scrollPosition, pass.sample).isNull(), pass.draws) << pass.what;
}

TEST_F(AttitudeRenderTest, ReleasedRendererDrawsNothing)
{
    renderer_->setupProjection();
    // Released twice to show that a second release is accepted. Afterwards even a sample that
    // would draw gives a null picture.
    renderer_->releaseGlContext();
    renderer_->releaseGlContext();
    EXPECT_TRUE(renderer_->drawPass(360, euler(0, 0, 0)).isNull());
}

} // namespace
