/*
 * Checks the arithmetic of docking and placement with tables of cases, without creating a window.
 * DockStep takes the ball's left edge and gives the one for the next tick, so a whole slide is the
 * result of repeated calls. SpanOfWorkAreas and FirstPlacement read the same list of work areas:
 * one gives the outer left and right edges, in the form DockStep takes them, the other the spot
 * where a new ball appears.
 */
#include "app/tray/FlowDocking.h"

#include <vector>

#include "tests/support/GTest.h"

namespace {

// Left edge L = -1920 (a second monitor on the left), right edge R = 1280;
// the ball is 178 wide: docked left at -1920 + 10 - 178 = -2088, docked
// right at 1270, fully out at -1920 and 1102.
constexpr flow::Span kSpan{-1920, 1280};
constexpr int kW = 178;

// x is the ball's left edge before the tick and next the one after it. inside says that the cursor
// is on the ball, held that it is being dragged; what only labels a failure.
struct DockCase {
  const char* what;
  int x;
  bool inside, held;
  int next;
};
class DockStep : public ::testing::TestWithParam<DockCase> {};
TEST_P(DockStep, MovesAsTheEdgeRulesSay) {
  const DockCase& c = GetParam();
  EXPECT_EQ(flow::DockStep(c.x, kW, kSpan, c.inside, c.held), c.next) << c.what;
}
// Steps are 5 px but stop at the target: 1268 + 5 would be 1273 and is cut to 1270, and 1104 - 5
// would be 1099 and is cut to 1102. At the left, -1905 touched goes to -1920 in one tick, because
// the way back ends at the edge itself. A ball at 1092 is 10 px from the right edge and stays, as
// does one at -1900, 20 px from the left edge.
INSTANTIATE_TEST_SUITE_P(Cases, DockStep,
                         ::testing::Values(
                             // right edge, cursor away: 5 px a tick until 10 px remain
                             DockCase{"right, fully out, away", 1102, false, false, 1107},
                             DockCase{"right, sliding in, away", 1260, false, false, 1265},
                             DockCase{"right, one step short, away", 1268, false, false, 1270},
                             DockCase{"right, docked, away", 1270, false, false, 1270},
                             DockCase{"right, past docked, away", 1275, false, false, 1270},
                             // right edge, cursor on it: back until fully visible
                             DockCase{"right, docked, touched", 1270, true, false, 1265},
                             DockCase{"right, nearly out, touched", 1104, true, false, 1102},
                             DockCase{"right, fully out, touched", 1102, true, false, 1102},
                             // left edge, mirrored
                             DockCase{"left, fully out, away", -1920, false, false, -1925},
                             DockCase{"left, one step short, away", -2086, false, false, -2088},
                             DockCase{"left, docked, away", -2088, false, false, -2088},
                             DockCase{"left, docked, touched", -2088, true, false, -2083},
                             DockCase{"left, nearly out, touched", -1922, true, false, -1920},
                             DockCase{"left, in the zone but visible, touched", -1905, true, false, -1920},
                             // away from both edges nothing moves
                             DockCase{"middle, away", 0, false, false, 0},
                             DockCase{"middle, touched", 500, true, false, 500},
                             DockCase{"just outside the right zone", 1092, false, false, 1092},
                             DockCase{"just outside the left zone", -1900, false, false, -1900},
                             // dragging: never moves by itself
                             DockCase{"right, held", 1200, false, true, 1200},
                             DockCase{"left, held", -2000, true, true, -2000}));

// Areas are written left, top, right, bottom. Their order matters, as the first one decides the
// place.
struct SpanCase {
  const char* what;
  std::vector<flow::Rect> areas;
  int left, right;
  int x, y;  // first place of a 178 wide ball
};
class Placement : public ::testing::TestWithParam<SpanCase> {};
TEST_P(Placement, SpanAndFirstPlace) {
  const SpanCase& c = GetParam();
  flow::Span span = flow::SpanOfWorkAreas(c.areas);
  EXPECT_EQ(span.left, c.left) << c.what;
  EXPECT_EQ(span.right, c.right) << c.what;
  // The place is the first area's right edge minus the width and 10, and its top plus 60.
  flow::Point at = flow::FirstPlacement(c.areas, kW);
  EXPECT_EQ(at.x, c.x) << c.what;
  EXPECT_EQ(at.y, c.y) << c.what;
}
// With two monitors x is 1920 - 178 - 10 = 1732, although one span runs on to 3200 and the other
// starts at -1280. A top bar of 30 moves y to 30 + 60 = 90. An empty list has no first area to
// read and must give zeros.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(SpanCase{"one monitor", {{0, 0, 1280, 984}}, 0, 1280, 1092, 60},
                      SpanCase{"two side by side", {{0, 0, 1920, 1040}, {1920, 0, 3200, 1024}}, 0, 3200, 1732, 60},
                      SpanCase{
                          "second on the left", {{0, 0, 1920, 1040}, {-1280, 100, 0, 1124}}, -1280, 1920, 1732, 60},
                      SpanCase{"first placed below a top bar", {{0, 30, 1280, 1024}}, 0, 1280, 1092, 90},
                      // the span always holds 0
                      SpanCase{"only right of 0", {{100, 0, 900, 600}}, 0, 900, 712, 60},
                      SpanCase{"none", {}, 0, 0, 0, 0}));

}  // namespace
