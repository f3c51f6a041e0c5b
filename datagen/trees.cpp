// The orchard: painted tree sprites and a mesh of crossed upright cards, one pair per tree,
// three for the old tree.
//
// The demo keys exact black out of this atlas, but its transparent texels would still write
// depth (the alpha test lets every texel through) and hide the trees behind them, and JPEG
// turns the black round a leaf into near-black that the key misses. So nothing in the atlas
// is keyed: round each sprite's leaves and bark the texels take them mirrored across the
// edge, in shade, and further out the colour of the nearest foliage, which also keeps a
// card's rim opaque in the small mip levels that blend it with what lies beside it. The
// cards give the trees their shape instead: each follows the outline of its painted foliage
// in straight pieces a few texels long, and gaps between the clumps are real gaps. An
// orchard tree's trunk is a tube up to the fork, where the limbs painted on its cards take over.
//
// The old tree, which the cameras come closest to, has its trunk, roots, limbs and twigs as
// closed tapered tubes, textured from a strip of bark in the atlas; its cards carry only the
// foliage, cut into tiles that are turned apart, since the cameras circle it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <tuple>

#include "datagen/assets.h"
#include "datagen/painting.h"
#include "datagen/mesh_builder.h"
#include "datagen/noise.h"
#include "datagen/polygon_union.h"
#include "datagen/world.h"

namespace datagen {
namespace {

constexpr int kAtlas = 2048;
constexpr int kCell = 1024;
constexpr int kMargin = 32;  // border around every sprite, away from cell edges
constexpr int kBlock = 8;    // a JPEG block
constexpr int kOutlineStep = 40;  // texels between the points of an orchard tree's outline
constexpr int kOldOutlineStep = 24;  // and of the old tree's, which the cameras come close to
// Round a sprite's painted edge, as far as the cards' outlines reach beyond it (texels), its
// leaves and bark are mirrored across the edge; further out, texels take a block's mean
// colour. Either is shaded by this much, as foliage further in.
constexpr int kRimReach = 96;
constexpr double kFillShade = 0.8;
// Strips of bark for the tubes: x runs round a limb, y along it. Whole blocks, clear of the
// cells' edges and of the sprites: the old tree's above its sprite in the first cell, the
// orchard's in the margin left of the apple tree.
struct BarkStrip {
  int x0, y0, x1, y1;
  Color colour;
  UvRect Cell() const { return {(x0 + 4.0) / kAtlas, (y0 + 4.0) / kAtlas, (x1 - 4.0) / kAtlas, (y1 - 4.0) / kAtlas}; }
};
const BarkStrip kOldBark{32, 24, 992, 136, Hex(0x5A4A3C)};
const BarkStrip kOrchardBark{1048, 32, 1104, 992, Hex(0x6A5240)};

struct SpriteRect {
  double x0, y0, width, height;  // pixels
};

// Where each kind of tree is drawn: the old tree takes the whole width of its cell, the
// others keep the aspect of TreeWidth.
SpriteRect SpriteFor(world::TreeKind kind) {
  const int col = kind == world::TreeKind::kOld || kind == world::TreeKind::kBlossom ? 0 : 1;
  const int row = kind == world::TreeKind::kOld || kind == world::TreeKind::kApple ? 0 : 1;
  const double aspect = kind == world::TreeKind::kOld ? 1.15 : 0.85;  // width / height
  const double inner = kCell - 2 * kMargin;
  // Whole JPEG blocks: the rectangle starts and ends on the 8-texel grid.
  auto blocks = [](double v) { return dm::Floor(v / kBlock) * kBlock; };
  const double width = blocks(aspect >= 1 ? inner : inner * aspect);
  const double height = blocks(aspect >= 1 ? inner / aspect : inner);
  return {col * kCell + blocks((kCell - width) / 2), row * kCell + kCell - kMargin - height, width, height};
}

// Paints in premultiplied form: colour over black, with a separate coverage mask, so that the
// edges can be made hard afterwards and carry no dark fringe.
class SpritePainter {
 public:
  SpritePainter(Painting& canvas, Mask& coverage)
      : canvas_(canvas), coverage_(coverage), mask_(canvas.width(), canvas.height()) {}

  void Shape(const std::function<void(Mask&)>& draw, const std::function<Color(int, int)>& color) {
    mask_.Clear();
    draw(mask_);
    canvas_.Composite(mask_, color);
    const Mask& drawn = mask_;
    for (int y = std::max(drawn.touchedY0(), 0); y <= drawn.touchedY1(); ++y)
      for (int x = std::max(drawn.touchedX0(), 0); x <= drawn.touchedX1(); ++x)
        if (drawn.At(x, y) > coverage_.At(x, y)) coverage_.At(x, y) = drawn.At(x, y);
  }
  void Shape(const std::function<void(Mask&)>& draw, Color color) {
    Shape(draw, [color](int, int) { return color; });
  }

 private:
  Painting& canvas_;
  Mask& coverage_;
  Mask mask_;
};

struct Branch {
  std::vector<Point> points;
  double width0, width1;
};

// A limb from `from` towards `to`, bent a little, as a polyline.
Branch Limb(Point from, Point to, double width0, double width1, Random& random, double bend) {
  Branch branch{{}, width0, width1};
  const double nx = -(to.y - from.y), ny = to.x - from.x;
  const double b = random.Range(-bend, bend);
  for (int i = 0; i <= 6; ++i) {
    const double t = i / 6.0;
    const double sway = b * t * (1 - t) * 4 + random.Range(-0.015, 0.015);
    branch.points.push_back({from.x + (to.x - from.x) * t + nx * sway, from.y + (to.y - from.y) * t + ny * sway});
  }
  return branch;
}

void PaintBark(SpritePainter& painter, const std::vector<Branch>& branches, Color bark, double left) {
  for (const Branch& branch : branches) {
    painter.Shape([&](Mask& m) { m.Stroke(branch.points, branch.width0, branch.width1); },
                  [&](int x, int y) {
                    const double grain = ValueNoise2(x / 3.0, y / 14.0, 61);
                    return bark * (0.75 + 0.5 * grain) * (x < left ? 0.85 : 1.0);
                  });
  }
}

// Paints one kind's sprite and returns its trunk, limbs and twigs (sprite pixels); the old
// tree's wood is left unpainted, for the tubes to show.
std::vector<Branch> PaintTree(Painting& canvas, Mask& coverage, world::TreeKind kind, std::uint64_t seed) {
  using world::TreeKind;
  const SpriteRect r = SpriteFor(kind);
  Random random(seed);
  SpritePainter painter(canvas, coverage);
  const bool old = kind == TreeKind::kOld;
  const bool young = kind == TreeKind::kYoung;
  const bool blossom = kind == TreeKind::kBlossom;
  const double cx = r.x0 + r.width / 2, base = r.y0 + r.height;
  auto at = [&](double fx, double fy) { return Point{r.x0 + fx * r.width, r.y0 + (1 - fy) * r.height}; };

  // Canopy ellipse, in fractions of the sprite: centre and radii.
  const double canopyY = old ? 0.70 : (young ? 0.66 : 0.64);
  const double canopyRx = old ? 0.48 : (young ? 0.36 : 0.47);
  const double canopyRy = old ? 0.29 : (young ? 0.30 : 0.34);
  const double forkY = old ? 0.36 : (young ? 0.40 : 0.36);

  // Trunk and limbs.
  std::vector<Branch> wood;
  const double trunkWidth = r.width * (old ? 0.13 : (young ? 0.035 : 0.065));
  // An orchard tree's trunk is a tube on the upright line where its two cards cross, so its
  // limbs fork from there on both.
  const double forkShift = random.Range(-0.03, 0.03);
  const Point fork = at(0.5 + (old ? forkShift : 0), forkY);
  wood.push_back(Limb({cx, base + 2}, fork, trunkWidth, trunkWidth * 0.75, random, old ? 0.05 : 0.02));
  if (old) {  // a gnarled foot: roots spreading at the base and diving into the ground
    wood.push_back(Limb({cx - trunkWidth * 0.3, base - 4}, {cx - trunkWidth * 1.1, base + 16}, trunkWidth * 0.5, trunkWidth * 0.2, random, 0.1));
    wood.push_back(Limb({cx + trunkWidth * 0.3, base - 4}, {cx + trunkWidth * 1.2, base + 16}, trunkWidth * 0.5, trunkWidth * 0.2, random, 0.1));
  }
  const int limbs = old ? 5 : (young ? 3 : 4);
  std::vector<Point> tips;
  for (int i = 0; i < limbs; ++i) {
    const double spread = (i + 0.5) / limbs * 2 - 1;  // -1 .. 1, left to right
    const Point tip = at(0.5 + spread * canopyRx * (old ? random.Range(0.75, 0.98) : random.Range(0.55, 0.85)),
                         canopyY + canopyRy * random.Range(-0.1, 0.6) * (1 - 0.5 * spread * spread));
    wood.push_back(Limb(fork, tip, trunkWidth * (old ? 0.55 : 0.5), trunkWidth * 0.15, random, old ? 0.3 : 0.06));
    tips.push_back(tip);
    // Twigs off each limb.
    for (int k = 0; k < (old ? 3 : 2); ++k) {
      const Point from = wood.back().points[3 + k];
      const Point twig{from.x + random.Range(-0.16, 0.16) * r.width, from.y - random.Range(0.05, 0.15) * r.height};
      wood.push_back(Limb(from, twig, trunkWidth * 0.2, trunkWidth * 0.06, random, 0.1));
    }
  }
  if (!old) PaintBark(painter, {wood.begin() + 1, wood.end()}, kOrchardBark.colour, cx);

  // Foliage: clusters from back to front, each a round mass with leafy speckle. The light
  // comes from above and slightly right.
  struct Cluster {
    Point center;
    double radius, depth;
  };
  std::vector<Cluster> clusters;
  const int count = old ? 190 : (young ? 60 : 120);
  for (int i = 0; i < count; ++i) {
    Point center;
    if (random.Uniform() < (old ? 0.85 : 0.55)) {
      // A clump around the end of a limb: the canopy is lumpy, with gaps between the clumps.
      const Point tip = tips[random.Int(0, static_cast<int>(tips.size()) - 1)];
      const double spread = r.width * (old ? 0.13 : 0.12);
      double px, py;
      do {
        px = random.Range(-1, 1);
        py = random.Range(-1, 1);
      } while (px * px + py * py > 1);
      center = {tip.x + px * spread * 1.3, tip.y + py * spread - spread * 0.3};
    } else {
      double px, py;
      do {
        px = random.Range(-1, 1);
        py = random.Range(-1, 1);
      } while (px * px + py * py > 1);
      if (old && py < 0) py *= 0.5;
      center = at(0.5 + px * canopyRx * 0.85, canopyY + py * canopyRy * 0.85);
    }
    const double radius = r.width * random.Range(0.035, 0.065) * (old ? 0.85 : 1.0);
    clusters.push_back({center, radius, random.Uniform()});
  }
  std::stable_sort(clusters.begin(), clusters.end(),
                   [](const Cluster& a, const Cluster& b) { return a.depth < b.depth; });
  const Color leafDark = blossom ? Hex(0x4E6A30) : (old ? Hex(0x2E4A1E) : Hex(0x34561E));
  const Color leafLight = blossom ? Hex(0xB2C87A) : (old ? Hex(0x92B050) : Hex(0xA2C452));
  const Point canopyCenter = at(0.5, canopyY);
  for (const Cluster& cl : clusters) {
    const double side = (cl.center.x - canopyCenter.x) / (canopyRx * r.width);
    const double up = (canopyCenter.y - cl.center.y) / (canopyRy * r.height);
    const double light = dm::Clamp(0.3 + 0.2 * side + 0.3 * up + 0.3 * cl.depth, 0.05, 0.95);
    auto shade = [&](double extra) {
      return [&, extra](int x, int y) {
        const double local = (cl.center.y - y) / cl.radius * 0.22 + (x - cl.center.x) / cl.radius * 0.08;
        const double leaf = ValueNoise2(x / 2.2, y / 2.2, 62) - 0.5;
        return Mix(leafDark, leafLight, dm::Clamp(light + local + leaf * 0.3 + extra, 0.0, 1.0));
      };
    };
    // The mass of the clump, then single leaves around its rim, more on the lit side, which
    // break up the outline.
    painter.Shape([&](Mask& m) { m.FillCircle(cl.center, cl.radius * 0.8); }, shade(-0.05));
    painter.Shape([&](Mask& m) {
      for (int k = 0; k < 16; ++k) {
        const double a = random.Range(-dm::kPi, dm::kPi);
        const double d = cl.radius * random.Range(0.45, 1.05);
        double sa, ca;
        dm::SinCos(a, sa, ca);
        m.FillEllipse({cl.center.x + ca * d, cl.center.y + sa * d}, cl.radius * random.Range(0.2, 0.3),
                      cl.radius * random.Range(0.1, 0.15), 1, random.Range(0, dm::kPi));
      }
    }, shade(0.12));
  }
  // Fruit or blossom on the front of the canopy.
  if (blossom || (!young && !old) || old) {
    const int dots = blossom ? 420 : (old ? 30 : 40);
    for (int i = 0; i < dots; ++i) {
      const Cluster& cl = clusters[clusters.size() / 3 + random.Int(0, static_cast<int>(clusters.size() * 2 / 3) - 1)];
      const Point p{cl.center.x + random.Range(-0.8, 0.8) * cl.radius, cl.center.y + random.Range(-0.8, 0.8) * cl.radius};
      if (blossom) {
        const Color petal = random.Uniform() < 0.5 ? Hex(0xFBF2F0) : Hex(0xF2C4D0);
        painter.Shape([&](Mask& m) { m.FillCircle(p, r.width * random.Range(0.006, 0.011)); }, petal);
      } else {
        const double radius = r.width * 0.013;
        painter.Shape([&](Mask& m) { m.FillCircle(p, radius); },
                      [&](int x, int y) {
                        const double shine = dm::Clamp(((p.y - y) + (x - p.x)) / radius * 0.5, 0, 1);
                        return Mix(Hex(0x9A1E18), Hex(0xE86A40), shine);
                      });
      }
    }
  }
  return wood;
}

// A bark strip: grain drawn out along y, the length of a limb, fine across it; bright enough
// that no texel is near black.
void PaintBarkStrip(Painting& canvas, const BarkStrip& strip) {
  canvas.Shade([&](int x, int y, Color c) {
    if (x < strip.x0 || x >= strip.x1 || y < strip.y0 || y >= strip.y1) return c;
    const double grain = ValueNoise2(x / 2.5, y / 18.0, 61);
    const double furrow = ValueNoise2(x / 9.0, y / 40.0, 63);
    return strip.colour * (0.7 + 0.35 * grain + 0.25 * furrow);
  });
}

// Points between those of a path on a Catmull-Rom curve through them, `pieces` pieces
// between two, with the radii in between interpolated: a limb bends instead of kinking.
void SmoothPath(std::vector<Vec3>& path, std::vector<double>& radii, int pieces) {
  const std::size_t n = path.size();
  if (n < 3) return;
  std::vector<Vec3> curve;
  std::vector<double> curveRadii;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Vec3 p0 = path[i > 0 ? i - 1 : i], p1 = path[i], p2 = path[i + 1], p3 = path[i + 2 < n ? i + 2 : i + 1];
    for (int k = 0; k < pieces; ++k) {
      const double t = static_cast<double>(k) / pieces, t2 = t * t, t3 = t2 * t;
      curve.push_back((p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 + (p1 * 3 - p0 - p2 * 3 + p3) * t3) * 0.5);
      curveRadii.push_back(radii[i] + (radii[i + 1] - radii[i]) * t);
    }
  }
  curve.push_back(path.back());
  curveRadii.push_back(radii.back());
  path.swap(curve);
  radii.swap(curveRadii);
}

// Closes the upper end of a trunk's tube with a dome of `rings` rings and a point, where the
// limbs fork: the rim of a low cone showed as a ring round the fork.
void CloseWithDome(std::vector<Vec3>& path, std::vector<double>& radii, int rings) {
  const Vec3 top = path.back();
  const double radius = radii.back();
  for (int i = 1; i <= rings; ++i) {
    double up, out;
    dm::SinCos(dm::kHalfPi * i / (rings + 1), up, out);
    path.push_back(top + Vec3{0, 0, radius * up});
    radii.push_back(radius * out);
  }
  path.push_back(top + Vec3{0, 0, radius});
  radii.push_back(0);
}

// The old tree's wood as tubes. A branch painted on the sprite is set upright in the plane of
// one of the tree's cards, so that it reaches the foliage painted round its tip there: the
// limbs take the cards in turn, each twig the card of its limb.
void AddOldTreeWood(MeshBuilder& mesh, const world::Tree& tree, const std::vector<Branch>& wood) {
  const SpriteRect r = SpriteFor(tree.kind);
  const double width = world::TreeWidth(tree);
  const double height = tree.height + 0.25;
  const double ground = world::TerrainHeight(tree.x, tree.y) - 0.25;
  const std::vector<double> angles = world::TreeQuadAngles(tree);
  const double perPixel = width / r.width;
  const UvRect bark = kOldBark.Cell();
  // wood: the trunk, two roots, then each limb followed by its twigs.
  const int twigsPerLimb = 3;
  for (std::size_t b = 0; b < wood.size(); ++b) {
    const Branch& branch = wood[b];
    int card = 0, sides = 12;
    if (b == 1 || b == 2) {  // roots
      card = static_cast<int>(b) - 1;
      sides = 8;
    } else if (b >= 3) {
      const int limb = static_cast<int>(b - 3) / (twigsPerLimb + 1);
      card = limb % static_cast<int>(angles.size());
      sides = (b - 3) % (twigsPerLimb + 1) == 0 ? 10 : 6;
    }
    double s, c;
    dm::SinCos(angles[static_cast<std::size_t>(card)], s, c);
    const Vec3 across{c * width, s * width, 0};
    const Vec3 left = Vec3{tree.x, tree.y, ground} - across * 0.5;
    std::vector<Vec3> path;
    std::vector<double> radii;
    const std::size_t n = branch.points.size();
    for (std::size_t i = 0; i < n; ++i) {
      const double fu = (branch.points[i].x - r.x0) / r.width, fv = (branch.points[i].y - r.y0) / r.height;
      path.push_back(left + across * (tree.mirrored ? 1 - fu : fu) + Vec3{0, 0, height * (1 - fv)});
      const double t = static_cast<double>(i) / static_cast<double>(n - 1);
      radii.push_back(0.5 * perPixel * (branch.width0 + (branch.width1 - branch.width0) * t));
    }
    SmoothPath(path, radii, 3);
    if (b != 0) {
      radii.back() = 0;  // a limb, root or twig ends in a point
    } else {
      CloseWithDome(path, radii, 4);
    }
    mesh.Tube(path, radii, sides, bark, Normalize(Vec3{-s, c, 0}));
  }
}

// An orchard tree's trunk as a tube from the ground up to its fork, where the limbs painted
// on its cards take over: a trunk painted on two crossed cards shows flat close up, and
// twice. It stands straight on the upright line where the cards cross, tapering evenly, so
// its two ends carry it.
void AddOrchardTrunk(MeshBuilder& mesh, const world::Tree& tree, const Branch& trunk) {
  const SpriteRect r = SpriteFor(tree.kind);
  const double perPixel = world::TreeWidth(tree) / r.width;
  const double ground = world::TerrainHeight(tree.x, tree.y) - 0.25;
  auto at = [&](Point p) { return Vec3{tree.x, tree.y, ground + (tree.height + 0.25) * (1 - (p.y - r.y0) / r.height)}; };
  std::vector<Vec3> path{at(trunk.points.front()), at(trunk.points.back())};
  std::vector<double> radii{0.5 * perPixel * trunk.width0, 0.5 * perPixel * trunk.width1};
  CloseWithDome(path, radii, 1);
  double s, c;
  dm::SinCos(world::TreeQuadAngles(tree)[0], s, c);
  mesh.Tube(path, radii, 6, kOrchardBark.Cell(), Vec3{-s, c, 0});
}

// Gives every block of the sprites' atlas cells that is not kept the fill of the nearest kept
// block of its cell (breadth first over the blocks, in a fixed order); returns which blocks
// were filled so.
std::vector<bool> PadCells(const std::vector<bool>& kept, std::vector<Color>& fill, int blocksX) {
  std::vector<bool> padded(kept.size(), false);
  constexpr int kCellBlocks = kCell / kBlock;
  for (auto kind : {world::TreeKind::kOld, world::TreeKind::kApple, world::TreeKind::kBlossom, world::TreeKind::kYoung}) {
    const SpriteRect r = SpriteFor(kind);
    const int cx0 = static_cast<int>(r.x0) / kCell * kCellBlocks, cy0 = static_cast<int>(r.y0) / kCell * kCellBlocks;
    std::vector<std::size_t> frontier;
    std::vector<bool> reached(kept.size(), false);
    for (int by = cy0; by < cy0 + kCellBlocks; ++by)
      for (int bx = cx0; bx < cx0 + kCellBlocks; ++bx) {
        const std::size_t block = static_cast<std::size_t>(by) * blocksX + bx;
        if (kept[block]) frontier.push_back(block), reached[block] = true;
      }
    while (!frontier.empty()) {
      std::vector<std::size_t> next;
      for (std::size_t block : frontier) {
        const int bx = static_cast<int>(block % blocksX), by = static_cast<int>(block / blocksX);
        const int around[4][2] = {{bx - 1, by}, {bx + 1, by}, {bx, by - 1}, {bx, by + 1}};
        for (const auto& [nx, ny] : around) {
          if (nx < cx0 || ny < cy0 || nx >= cx0 + kCellBlocks || ny >= cy0 + kCellBlocks) continue;
          const std::size_t neighbour = static_cast<std::size_t>(ny) * blocksX + nx;
          if (reached[neighbour]) continue;
          reached[neighbour] = padded[neighbour] = true;
          fill[neighbour] = fill[block];
          next.push_back(neighbour);
        }
      }
      frontier = std::move(next);
    }
  }
  return padded;
}

// Leaves and bark, which may be mirrored round a sprite's edge; apples and blossom, which
// would show twice, may not.
bool IsMirrorable(Color c) {
  const bool apple = c.r > 1.6 * c.g && c.r > 1.6 * c.b;
  const bool blossom = dm::Min(c.r, dm::Min(c.g, c.b)) > 0.55;
  return !apple && !blossom;
}

// For every texel, the nearest texel of leaves or bark (covered at least half) as
// y * width + x, or -1 where there is none. Each texel's nearest is passed on to its
// neighbours, forward then backward over the rows: exact but for rare ties.
std::vector<int> NearestMirrorable(const Painting& canvas, const Mask& coverage) {
  const int width = coverage.width(), height = coverage.height();
  std::vector<int> nearest(static_cast<std::size_t>(width) * height, -1);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (coverage.At(x, y) >= 0.5f && IsMirrorable(canvas.At(x, y))) nearest[static_cast<std::size_t>(y) * width + x] = y * width + x;
  auto distance = [&](int x, int y, int seed) {
    const long dx = x - seed % width, dy = y - seed / width;
    return dx * dx + dy * dy;
  };
  auto offer = [&](int x, int y, int fromX, int fromY) {
    if (fromX < 0 || fromY < 0 || fromX >= width || fromY >= height) return;
    const int seed = nearest[static_cast<std::size_t>(fromY) * width + fromX];
    if (seed < 0) return;
    int& mine = nearest[static_cast<std::size_t>(y) * width + x];
    if (mine < 0 || distance(x, y, seed) < distance(x, y, mine)) mine = seed;
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) offer(x, y, x - 1, y), offer(x, y, x - 1, y - 1), offer(x, y, x, y - 1), offer(x, y, x + 1, y - 1);
    for (int x = width - 1; x >= 0; --x) offer(x, y, x + 1, y);
  }
  for (int y = height - 1; y >= 0; --y) {
    for (int x = width - 1; x >= 0; --x) offer(x, y, x + 1, y), offer(x, y, x + 1, y + 1), offer(x, y, x, y + 1), offer(x, y, x - 1, y + 1);
    for (int x = 0; x < width; ++x) offer(x, y, x - 1, y);
  }
  return nearest;
}

// Hard edges, whole blocks. Coverage under a half is no part of the tree. An 8 x 8 block of the
// JPEG with tree in it is kept; every other block of a sprite's cell takes the fill of the
// nearest kept block (the block's own shadowed foliage colour), so nothing is left black for
// the key. Near the tree, empty texels show its leaves and bark mirrored instead. No texel is
// dark in every channel, where JPEG could take it to the keyed black, and nothing strays
// beyond its sprite's rectangle. `coverage` is a copy: the outlines need it as painted.
void Finish(Painting& canvas, Mask coverage) {
  auto inSprite = [](int x, int y) {
    for (auto kind : {world::TreeKind::kOld, world::TreeKind::kApple, world::TreeKind::kBlossom, world::TreeKind::kYoung}) {
      const SpriteRect r = SpriteFor(kind);
      if (x >= r.x0 && x < r.x0 + r.width && y >= r.y0 && y < r.y0 + r.height) return true;
    }
    return false;
  };
  for (int y = 0; y < coverage.height(); ++y)
    for (int x = 0; x < coverage.width(); ++x)
      if (!inSprite(x, y)) coverage.At(x, y) = 0;
  canvas.Shade([&](int x, int y, Color c) {
    const double a = coverage.At(x, y);
    if (a < 0.5) return Color{};
    return c * (1 / a);
  });
  const int blocksX = canvas.width() / kBlock, blocksY = canvas.height() / kBlock;
  std::vector<Color> fill(static_cast<std::size_t>(blocksX) * blocksY);
  std::vector<bool> kept(fill.size(), false);
  for (int by = 0; by < blocksY; ++by)
    for (int bx = 0; bx < blocksX; ++bx) {
      Color sum{};
      int count = 0;
      for (int y = by * kBlock; y < (by + 1) * kBlock; ++y)
        for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x)
          if (coverage.At(x, y) >= 0.5) sum = sum + canvas.At(x, y), ++count;
      if (count == 0) continue;
      kept[by * blocksX + bx] = true;
      fill[by * blocksX + bx] = sum * (kFillShade / count);
    }
  // Nothing is keyed: the blocks without foliage take the colour of the nearest block with
  // some. Minified, a card's texels blend with their neighbours; were those keyed, the card's
  // rim would fade to nothing in the small mip levels and still write depth, hiding the trees
  // behind it along the rows.
  const std::vector<bool> padded = PadCells(kept, fill, blocksX);
  // A card's outline follows the tree's coverage averaged over its cells, so round the rim
  // and beside the trunk it takes in texels the tree does not cover. These take the leaves
  // and bark mirrored across the edge, in shade, so that they read as more of the tree, not
  // as a flat patch or a flat band; further out, the fill of the block.
  const std::vector<int> nearest = NearestMirrorable(canvas, coverage);
  const Painting painted = canvas;
  canvas.Shade([&](int x, int y, Color c) {
    const std::size_t block = static_cast<std::size_t>(y / kBlock) * blocksX + x / kBlock;
    if (!kept[block] && !padded[block]) return Color{};
    if (coverage.At(x, y) < 0.5) {
      c = fill[block];
      const int seed = nearest[static_cast<std::size_t>(y) * canvas.width() + x];
      const int qx = seed % canvas.width(), qy = seed / canvas.width();
      // Only the tree of this texel's own cell, never a neighbour's.
      auto sameCell = [&](int ax, int ay) { return ax / kCell == x / kCell && ay / kCell == y / kCell; };
      if (seed >= 0 && sameCell(qx, qy) && (qx - x) * (qx - x) + (qy - y) * (qy - y) <= kRimReach * kRimReach) {
        // Where the mirror finds an apple, a blossom or nothing, the nearest texel itself.
        const int mx = 2 * qx - x, my = 2 * qy - y;
        const bool mirrored = mx >= 0 && my >= 0 && mx < canvas.width() && my < canvas.height() && sameCell(mx, my) &&
                              coverage.At(mx, my) >= 0.5 && IsMirrorable(painted.At(mx, my));
        c = (mirrored ? painted.At(mx, my) : painted.At(qx, qy)) * kFillShade;
      }
    }
    // Bright enough in one channel at least that the JPEG never takes it near black.
    const double brightest = dm::Max(c.r, dm::Max(c.g, c.b));
    if (brightest < 0.2) c = brightest > 0 ? c * (0.2 / brightest) : Color{0.12, 0.2, 0.08};
    return c;
  });
}

// The outline of a sprite's painted foliage as convex pieces that tile it. The sprite is laid
// under a grid of `step`-texel cells; each corner takes the painted coverage of the cell-sized
// square round it, and the rim is where that crosses a half (marching squares): cells the rim
// crosses are cut along it in straight pieces, cells wholly inside are kept whole.
struct Outline {
  std::vector<Point> points;                  // texels of the sprite
  std::vector<std::vector<int>> polygons;     // indices into points, convex, clockwise on screen
};
Outline OutlineOf(const SpriteRect& r, const Mask& painted, int step) {
  const int width = static_cast<int>(r.width), height = static_cast<int>(r.height);
  const int cols = (width + step - 1) / step, rows = (height + step - 1) / step;
  auto cornerX = [&](int i) { return std::min(i * step, width); };
  auto cornerY = [&](int j) { return std::min(j * step, height); };
  std::vector<double> field(static_cast<std::size_t>(cols + 1) * (rows + 1));
  auto value = [&](int i, int j) { return field[static_cast<std::size_t>(j) * (cols + 1) + i]; };
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= cols; ++i) {
      // Texels beyond the sprite count as empty, so the rim never reaches past its rectangle.
      double sum = 0;
      for (int y = cornerY(j) - step / 2; y < cornerY(j) + step / 2; ++y)
        for (int x = cornerX(i) - step / 2; x < cornerX(i) + step / 2; ++x)
          if (x >= 0 && x < width && y >= 0 && y < height) sum += painted.At(static_cast<int>(r.x0) + x, static_cast<int>(r.y0) + y);
      field[static_cast<std::size_t>(j) * (cols + 1) + i] = sum / (step * step);
    }
  auto inside = [&](int i, int j) { return value(i, j) >= 0.5; };

  Outline outline;
  // Points shared by neighbouring cells: corners, and crossings on the cells' edges.
  std::map<std::tuple<int, int, int>, int> made;
  auto corner = [&](int i, int j) {
    auto [it, fresh] = made.try_emplace({0, i, j}, static_cast<int>(outline.points.size()));
    if (fresh) outline.points.push_back({static_cast<double>(cornerX(i)), static_cast<double>(cornerY(j))});
    return it->second;
  };
  auto crossing = [&](int i0, int j0, int i1, int j1) {  // on the edge between two corners
    const int kind = j0 == j1 ? 1 : 2;
    const int i = std::min(i0, i1), j = std::min(j0, j1);
    auto [it, fresh] = made.try_emplace({kind, i, j}, static_cast<int>(outline.points.size()));
    if (fresh) {
      const double t = (0.5 - value(i0, j0)) / (value(i1, j1) - value(i0, j0));
      outline.points.push_back({cornerX(i0) + t * (cornerX(i1) - cornerX(i0)), cornerY(j0) + t * (cornerY(j1) - cornerY(j0))});
    }
    return it->second;
  };

  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) {
      const int around[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};  // clockwise from top left
      int in = 0;
      for (const auto& c : around) in += inside(c[0], c[1]) ? 1 : 0;
      if (in == 0) continue;
      if (in == 4) {
        outline.polygons.push_back({corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)});
        continue;
      }
      const bool saddle = in == 2 && inside(i, j) == inside(i + 1, j + 1);
      const double centre = (value(i, j) + value(i + 1, j) + value(i + 1, j + 1) + value(i, j + 1)) / 4;
      if (saddle && centre < 0.5) {  // two corners apart, each cut off on its own
        for (int k = 0; k < 4; ++k) {
          if (!inside(around[k][0], around[k][1])) continue;
          const auto& next = around[(k + 1) % 4];
          const auto& previous = around[(k + 3) % 4];
          outline.polygons.push_back({corner(around[k][0], around[k][1]), crossing(around[k][0], around[k][1], next[0], next[1]),
                                      crossing(previous[0], previous[1], around[k][0], around[k][1])});
        }
        continue;
      }
      std::vector<int> polygon;  // round the cell: the corners inside and the crossings between
      for (int k = 0; k < 4; ++k) {
        const auto& c = around[k];
        const auto& next = around[(k + 1) % 4];
        if (inside(c[0], c[1])) polygon.push_back(corner(c[0], c[1]));
        if (inside(c[0], c[1]) != inside(next[0], next[1])) polygon.push_back(crossing(c[0], c[1], next[0], next[1]));
      }
      outline.polygons.push_back(std::move(polygon));
    }
  return outline;
}

// A card's shape in sprite texels, as triangles that cover exactly what its pieces did.
struct CardShape {
  std::vector<Point> points;
  std::vector<std::array<int, 3>> triangles;
};
CardShape ShapeOf(std::vector<Point> points, const std::vector<std::vector<int>>& polygons) {
  CardShape shape{std::move(points), {}};
  shape.triangles = TriangulateUnion(shape.points, polygons);
  return shape;
}
// The old tree's canopy as tiles of its card, each turned a little about its own upright
// line. Three flat cards through one axis show, whenever one of them is seen edge-on, a
// streak of squeezed foliage the height of the crown, and the cameras circle this tree.
// Tiles turned apart are edge-on one at a time, at different headings, and a squeezed tile
// among the others reads as a clump seen from the side. (Smaller tiles, or ragged borders
// between them, only show more of their edges.) A piece of the outline goes to every tile
// its middle lies in, the tiles grown by a margin: neighbours overlap, so that no gap opens
// between them when they are turned apart.
struct CanopyTile {
  CardShape shape;
  double turnX = 0;  // sprite texels: the upright line the tile turns about
};
constexpr int kCanopyColumns = 3, kCanopyRows = 2, kCanopyTiles = kCanopyColumns * kCanopyRows;
// Row by row from the top left; a tile without a piece of the outline has no triangles.
std::vector<CanopyTile> CanopyTiles(const Outline& outline, double spriteWidth, int step) {
  double top = outline.points.empty() ? 0 : outline.points.front().y, bottom = top;
  for (const Point& p : outline.points) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  const double tileWidth = spriteWidth / kCanopyColumns, tileHeight = (bottom - top) / kCanopyRows;
  const double margin = 1.5 * step;
  std::vector<CanopyTile> tiles;
  for (int row = 0; row < kCanopyRows; ++row)
    for (int column = 0; column < kCanopyColumns; ++column) {
      const double x0 = column * tileWidth - margin, x1 = (column + 1) * tileWidth + margin;
      const double y0 = top + row * tileHeight - margin, y1 = top + (row + 1) * tileHeight + margin;
      std::vector<std::vector<int>> pieces;
      for (const std::vector<int>& polygon : outline.polygons) {
        Point middle;
        for (int i : polygon) {
          middle.x += outline.points[static_cast<std::size_t>(i)].x / static_cast<double>(polygon.size());
          middle.y += outline.points[static_cast<std::size_t>(i)].y / static_cast<double>(polygon.size());
        }
        if (middle.x >= x0 && middle.x < x1 && middle.y >= y0 && middle.y < y1) pieces.push_back(polygon);
      }
      tiles.push_back({ShapeOf(outline.points, pieces), (column + 0.5) * tileWidth});
    }
  return tiles;
}

}  // namespace

Files MakeTrees() {
  using world::TreeKind;
  Painting canvas(kAtlas, kAtlas);
  Mask coverage(kAtlas, kAtlas);
  const TreeKind kinds[] = {TreeKind::kOld, TreeKind::kApple, TreeKind::kBlossom, TreeKind::kYoung};
  std::vector<Branch> oldWood;
  Branch trunks[4];  // of the orchard's kinds
  for (TreeKind kind : kinds) {
    std::vector<Branch> wood = PaintTree(canvas, coverage, kind, 0x7EE0 + static_cast<int>(kind));
    if (kind == TreeKind::kOld) oldWood = std::move(wood);
    else trunks[static_cast<int>(kind)] = wood.front();
  }
  Finish(canvas, coverage);
  PaintBarkStrip(canvas, kOldBark);
  PaintBarkStrip(canvas, kOrchardBark);

  // The trees follow the outlines of their foliage and painted limbs, the old tree's finer.
  // Each shape is the union of its pieces, triangulated afresh from its rim: the pieces
  // meet corner to edge, and such seams let a pixel of what lies behind show through; a card
  // with no vertex inside it also takes fewer triangles.
  CardShape shapes[4];
  std::vector<CanopyTile> oldCanopy;
  for (TreeKind kind : kinds) {
    const SpriteRect r = SpriteFor(kind);
    if (kind == TreeKind::kOld) {
      oldCanopy = CanopyTiles(OutlineOf(r, coverage, kOldOutlineStep), r.width, kOldOutlineStep);
      continue;
    }
    Outline outline = OutlineOf(r, coverage, kOutlineStep);
    shapes[static_cast<int>(kind)] = ShapeOf(std::move(outline.points), outline.polygons);
  }

  MeshBuilder mesh;
  mesh.AddMaterial("Treemaps.jpg");
  // The wood first: it is opaque, and the cards drawn after it blend their edges over it.
  for (const world::Tree& tree : world::Trees()) {
    if (tree.kind == TreeKind::kOld) AddOldTreeWood(mesh, tree, oldWood);
    else AddOrchardTrunk(mesh, tree, trunks[static_cast<int>(tree.kind)]);
  }
  const Vec3 up = Normalize({0, 0.25, 1});  // the sprites are shaded as seen from the light
  Random shifts(0x7EE7);  // how far the old tree's canopy tiles stand off their cards
  for (const world::Tree& tree : world::Trees()) {
    const SpriteRect r = SpriteFor(tree.kind);
    const double width = world::TreeWidth(tree);
    const double ground = world::TerrainHeight(tree.x, tree.y) - 0.25;
    const std::vector<double> quads = world::TreeQuadAngles(tree);
    for (std::size_t quad = 0; quad < quads.size(); ++quad) {
      double s, c;
      dm::SinCos(quads[quad], s, c);
      const Vec3 across{c * width, s * width, 0};
      const Vec3 left = Vec3{tree.x, tree.y, ground} - across * 0.5;
      // Lays a shape on this card: flat, or as a tile turned about the upright line `turnX`
      // texels across the sprite and moved `shift` metres off the card.
      auto lay = [&](const CardShape& shape, double turnX = 0, double turn = 0, double shift = 0) {
        const Vec3 turned = RotateZ(across, turn);
        const Vec3 off = Vec3{-s, c, 0} * shift;
        // A point of the sprite (in texels) on this card.
        auto vertex = [&](double x, double y) {
          const double fu = x / r.width, fv = y / r.height, fc = turnX / r.width;
          const Vec3 height{0, 0, (tree.height + 0.25) * (1 - fv)};
          const Vec3 p = left + across * fc + turned * (fu - fc) + off + height;
          const double su = tree.mirrored ? 1 - fu : fu;
          return mesh.Vertex(p, up, (r.x0 + su * r.width) / kAtlas, (r.y0 + fv * r.height) / kAtlas);
        };
        std::vector<std::uint32_t> index(shape.points.size(), UINT32_MAX);
        auto at = [&](int i) {
          std::uint32_t& made = index[static_cast<std::size_t>(i)];
          if (made == UINT32_MAX) made = vertex(shape.points[static_cast<std::size_t>(i)].x, shape.points[static_cast<std::size_t>(i)].y);
          return made;
        };
        for (const auto& triangle : shape.triangles) mesh.Triangle(at(triangle[0]), at(triangle[1]), at(triangle[2]));
      };
      if (tree.kind == TreeKind::kOld) {
        // The cards are spread evenly over a half turn, and the tiles' turns share out the
        // angle between two cards evenly: with three cards of six tiles, a tile faces every
        // 10 degrees, so a heading sees one edge-on. Neighbouring tiles take turns far apart,
        // and each card deals them out differently.
        constexpr int kTurnOrder[kCanopyTiles] = {0, 4, 2, 5, 1, 3};
        const double spacing = dm::kPi / static_cast<double>(quads.size() * kCanopyTiles);
        for (int t = 0; t < kCanopyTiles; ++t) {
          const int k = kTurnOrder[(t + 2 * static_cast<int>(quad)) % kCanopyTiles];
          const CanopyTile& tile = oldCanopy[static_cast<std::size_t>(t)];
          lay(tile.shape, tile.turnX, (k - (kCanopyTiles - 1) / 2.0) * spacing, shifts.Range(-0.6, 0.6));
        }
        continue;
      }
      lay(shapes[static_cast<int>(tree.kind)]);
    }
  }
  return {{"tree.x", MeshFileBytes(mesh.Build())},
          {"Treemaps.jpg", EncodeJpeg(canvas, {.quality = 95, .fullChroma = true})}};
}

}  // namespace datagen
