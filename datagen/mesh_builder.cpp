/*
 * Collects vertices, triangles tagged with the material current when they were made, and
 * materials, and in Build groups the triangles into one index subset per material. Every shape
 * helper goes through Vertex and Triangle or Quad, so the material, vertex colour or shader set
 * before a call apply to everything that call makes. The flat shapes are cut at each texture
 * repeat and at maxCell, with vertices of their own per piece so an atlas cell never has to wrap;
 * Beam and Box are made of Panels. Append merges another builder by offsetting its indices.
 */
#include "datagen/mesh_builder.h"

#include <algorithm>

namespace datagen {
namespace {

float F(double v) { return static_cast<float>(v); }

// Split points of [0, length]: at every multiple of `repeat` and so that no piece is longer
// than maxCell. Returns the positions, first 0 and last `length`.
std::vector<double> SplitPoints(double length, double repeat, double maxCell) {
  // Tile edges sit at each multiple of repeat; the 1e-6 stops a length that is an exact multiple
  // from adding an empty last tile. Example: length 5, repeat 2, maxCell 1.5 gives edges 0, 2, 4,
  // 5 and points 0, 1, 2, 3, 4, 5.
  std::vector<double> tileEdges{0};
  if (repeat > 0) {
    for (double x = repeat; x < length - 1e-6; x += repeat) tileEdges.push_back(x);
  }
  tileEdges.push_back(length);
  std::vector<double> points{0};
  for (std::size_t i = 1; i < tileEdges.size(); ++i) {
    const double a = tileEdges[i - 1], b = tileEdges[i];
    // The fewest equal pieces none longer than maxCell; the -1e-9 keeps an exact fit from adding
    // one, so a tile of 2 with maxCell 1 gives floor(2 - 1e-9) + 1 = 2 pieces, not 3.
    const int pieces = maxCell > 0 ? std::max(1, static_cast<int>(dm::Floor((b - a) / maxCell - 1e-9)) + 1) : 1;
    for (int k = 1; k <= pieces; ++k) points.push_back(a + (b - a) * k / pieces);
  }
  return points;
}

}  // namespace

// Example: column 1, row 0 of a 4 x 2 atlas with inset 0.01 gives u from 0.2525 to 0.4975 and v
// from 0.005 to 0.495.
UvRect AtlasCell(int col, int row, int cols, int rows, double inset) {
  const double w = 1.0 / cols, h = 1.0 / rows;
  return {(col + inset) * w, (row + inset) * h, (col + 1 - inset) * w, (row + 1 - inset) * h};
}

// Packs alpha, red, green and blue into 8 bits each, high to low; each is clamped to [0, 1] and
// rounded, so 0.5 gives floor(127.5 + 0.5) = 128.
D3DCOLOR PackColor(Rgb color, double alpha) {
  auto byte = [](double v) {
    return static_cast<D3DCOLOR>(dm::Floor(dm::Clamp(v, 0, 1) * 255 + 0.5));
  };
  return (byte(alpha) << 24) | (byte(color.r) << 16) | (byte(color.g) << 8) | byte(color.b);
}

int MeshBuilder::AddMaterial(const std::string& textureName, Rgb diffuse) {
  xfile::Material m;
  // Ambient copies the diffuse colour; both have alpha 1.
  m.material.Diffuse = {F(diffuse.r), F(diffuse.g), F(diffuse.b), 1};
  m.material.Ambient = {F(diffuse.r), F(diffuse.g), F(diffuse.b), 1};
  m.textureFileName = textureName;
  materials_.push_back(m);
  // The number returned is what UseMaterial takes and the subset the triangles end up in after
  // Build.
  return static_cast<int>(materials_.size()) - 1;
}

void MeshBuilder::SetVertexColor(Rgb color) {
  color_ = color;
  hasColor_ = true;
  anyColor_ = true;
  // A fixed colour drops any shader, since Vertex checks the shader first.
  shader_ = nullptr;
}

void MeshBuilder::SetVertexShader(std::function<Rgb(Vec3, Vec3)> shader) {
  shader_ = std::move(shader);
  // An empty function turns baking off for later vertices, but anyColor_ stays set, so the built
  // mesh still has a colour channel.
  hasColor_ = shader_ != nullptr;
  anyColor_ = anyColor_ || hasColor_;
}

// The normal is normalised before it is stored and before the shader sees it; with neither colour
// nor shader set, diffuse keeps xfile::Vertex's default.
std::uint32_t MeshBuilder::Vertex(Vec3 p, Vec3 n, double u, double v) {
  xfile::Vertex vertex;
  vertex.position = {F(p.x), F(p.y), F(p.z)};
  n = Normalize(n);
  vertex.normal = {F(n.x), F(n.y), F(n.z)};
  vertex.u = F(u);
  vertex.v = F(v);
  if (shader_) {
    vertex.diffuse = PackColor(shader_(p, n));
  } else if (hasColor_) {
    vertex.diffuse = PackColor(color_);
  }
  vertices_.push_back(vertex);
  return static_cast<std::uint32_t>(vertices_.size() - 1);
}

void MeshBuilder::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  // The material is read at each call, so UseMaterial affects only triangles made after it.
  triangles_.push_back({a, b, c, material_});
}

void MeshBuilder::Panel(Vec3 origin, Vec3 edgeU, Vec3 edgeV, Vec3 normal, UvRect cell,
                        double repeatU, double repeatV, double maxCell) {
  const double lenU = Length(edgeU), lenV = Length(edgeV);
  // A panel with a zero-length edge adds nothing.
  if (lenU <= 0 || lenV <= 0) return;
  const Vec3 du = edgeU / lenU, dv = edgeV / lenV;
  const auto su = SplitPoints(lenU, repeatU, maxCell);
  const auto sv = SplitPoints(lenV, repeatV, maxCell);
  // The tile is chosen from the piece's midpoint, not from x, so a piece's far end maps to 1
  // rather than 0 of the next tile. Example: repeat 2, piece [3, 4], x = 4: tile floor(3.5 / 2) =
  // 1, giving (4 - 2) / 2 = 1.
  auto local = [](double a, double b, double repeat, double total, double x) {
    // Position of x within the repeat that holds the piece [a, b].
    if (repeat <= 0) return x / total;
    const double tile = dm::Floor((a + b) / 2 / repeat);
    return (x - tile * repeat) / repeat;
  };
  // Every piece makes four vertices of its own, so neighbouring pieces can differ in u and v along
  // their shared edge.
  for (std::size_t j = 0; j + 1 < sv.size(); ++j) {
    for (std::size_t i = 0; i + 1 < su.size(); ++i) {
      const double a0 = su[i], a1 = su[i + 1], b0 = sv[j], b1 = sv[j + 1];
      std::uint32_t corner[4];
      const double us[4] = {a0, a1, a1, a0}, vs[4] = {b0, b0, b1, b1};
      for (int k = 0; k < 4; ++k) {
        const Vec3 p = origin + du * us[k] + dv * vs[k];
        corner[k] = Vertex(p, normal, cell.U(local(a0, a1, repeatU, lenU, us[k])),
                           cell.V(local(b0, b1, repeatV, lenV, vs[k])));
      }
      // Counter-clockwise seen from the side the normal points to.
      if (Dot(Cross(du, dv), normal) >= 0)
        Quad(corner[0], corner[1], corner[2], corner[3]);
      else
        Quad(corner[0], corner[3], corner[2], corner[1]);
    }
  }
}

// Lays a grid over the outline's bounding box, cuts each square to the outline and fans each piece
// into triangles.
void MeshBuilder::Polygon(Vec3 origin, Vec3 axisU, Vec3 axisV, Vec3 normal,
                          const std::vector<PlanePoint>& outline, UvRect cell, double repeatU,
                          double repeatV, double maxCell) {
  if (outline.size() < 3) return;
  double sMin = outline[0].s, sMax = sMin, tMin = outline[0].t, tMax = tMin;
  double area = 0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const PlanePoint a = outline[i], b = outline[(i + 1) % outline.size()];
    sMin = std::min(sMin, a.s), sMax = std::max(sMax, a.s);
    tMin = std::min(tMin, a.t), tMax = std::max(tMax, a.t);
    // Shoelace sum, twice the signed area; its sign tells whether the outline runs
    // counter-clockwise.
    area += a.s * b.t - b.s * a.t;
  }
  // Scales the inside test so clockwise and counter-clockwise outlines are clipped alike.
  const double orientation = area >= 0 ? 1 : -1;
  // Grid step: a whole fraction of the repeat no larger than maxCell.
  auto step = [&](double repeat, double extent) {
    const double span = repeat > 0 ? repeat : extent;
    // Example: repeat 3 and maxCell 1 give floor(3 - 1e-9) + 1 = 3 parts, a step of 1; with no
    // repeat the bounding-box extent is divided instead.
    const int parts = maxCell > 0 ? std::max(1, static_cast<int>(dm::Floor(span / maxCell - 1e-9)) + 1) : 1;
    return span / parts;
  };
  const double ds = step(repeatU, sMax - sMin), dt = step(repeatV, tMax - tMin);
  // With a repeat, the grid starts at a multiple of the step counted from the origin (sMin 2.5
  // with step 1 starts at 2), which lines up polygons sharing an origin; without one it starts at
  // the box corner.
  const double s0 = repeatU > 0 ? dm::Floor(sMin / ds + 1e-9) * ds : sMin;
  const double t0 = repeatV > 0 ? dm::Floor(tMin / dt + 1e-9) * dt : tMin;
  // Position within the cell: across the bounding box, or within the repeat holding `mid`.
  auto uvOf = [&](double x, double lo, double hi, double repeat, double mid) {
    // A zero-width box maps every point to 0.
    if (repeat <= 0) return hi > lo ? (x - lo) / (hi - lo) : 0.0;
    // As in Panel, the repeat holding the grid square's midpoint is used, so points on the
    // square's far edge map to 1.
    const double tile = dm::Floor(mid / repeat);
    return x / repeat - tile;
  };
  // True when axisU, axisV and normal form a left-handed frame.
  const bool flip = Dot(Cross(axisU, axisV), normal) < 0;
  for (double ta = t0; ta < tMax - 1e-9; ta += dt) {
    for (double sa = s0; sa < sMax - 1e-9; sa += ds) {
      // The grid square clipped to the polygon (Sutherland and Hodgman).
      std::vector<PlanePoint> piece{{sa, ta}, {sa + ds, ta}, {sa + ds, ta + dt}, {sa, ta + dt}};
      for (std::size_t e = 0; e < outline.size() && !piece.empty(); ++e) {
        const PlanePoint a = outline[e], b = outline[(e + 1) % outline.size()];
        auto inside = [&](PlanePoint p) {
          // The sign of the cross product of the edge with the point, made positive inside; the
          // small tolerance keeps points lying on the edge.
          return orientation * ((b.s - a.s) * (p.t - a.t) - (b.t - a.t) * (p.s - a.s)) >= -1e-12;
        };
        std::vector<PlanePoint> kept;
        for (std::size_t k = 0; k < piece.size(); ++k) {
          const PlanePoint p = piece[k], q = piece[(k + 1) % piece.size()];
          const bool pin = inside(p), qin = inside(q);
          if (pin) kept.push_back(p);
          if (pin != qin) {
            const double dp = (b.s - a.s) * (p.t - a.t) - (b.t - a.t) * (p.s - a.s);
            const double dq = (b.s - a.s) * (q.t - a.t) - (b.t - a.t) * (q.s - a.s);
            // The fraction along p to q at which the edge's line is crossed, from the two signed
            // distances.
            const double f = dp / (dp - dq);
            kept.push_back({p.s + (q.s - p.s) * f, p.t + (q.t - p.t) * f});
          }
        }
        piece.swap(kept);
      }
      // The square missed the outline or was cut to a line.
      if (piece.size() < 3) continue;
      double pieceArea = 0;
      for (std::size_t k = 0; k < piece.size(); ++k) {
        const PlanePoint p = piece[k], q = piece[(k + 1) % piece.size()];
        pieceArea += p.s * q.t - q.s * p.t;
      }
      // Slivers of near-zero area are dropped.
      if (dm::Abs(pieceArea) < 1e-9) continue;
      const double midS = sa + ds / 2, midT = ta + dt / 2;
      std::vector<std::uint32_t> ids;
      for (const PlanePoint& p : piece)
        ids.push_back(Vertex(origin + axisU * p.s + axisV * p.t, normal,
                             cell.U(uvOf(p.s, sMin, sMax, repeatU, midS)),
                             cell.V(uvOf(p.t, tMin, tMax, repeatV, midT))));
      // Reversed when the piece's winding and the frame's handedness disagree, so triangles wind
      // counter-clockwise seen from the normal.
      const bool reverse = (pieceArea < 0) != flip;
      // A fan from the first point works because the piece, a square cut by a convex outline, is
      // convex.
      for (std::size_t k = 1; k + 1 < ids.size(); ++k) {
        if (reverse)
          Triangle(ids[0], ids[k + 1], ids[k]);
        else
          Triangle(ids[0], ids[k], ids[k + 1]);
      }
    }
  }
}

void MeshBuilder::Beam(Vec3 from, Vec3 to, Vec3 up, double width, double height, UvRect cell,
                       double repeat, double maxCell) {
  const Vec3 along = to - from;
  const double length = Length(along);
  if (length <= 0) return;
  const Vec3 d = along / length;
  Vec3 side = Cross(d, up);
  // When the beam runs along up, the cross product vanishes and the x axis is used instead.
  if (Length(side) < 1e-9) side = Cross(d, Vec3{1, 0, 0});
  side = Normalize(side);
  // Unit length, since side and d are unit and at right angles.
  const Vec3 top = Cross(side, d);
  const Vec3 hs = side * (width / 2), ht = top * (height / 2);
  // Four long faces, then the two ends.
  Panel(from + ht - hs, along, hs * 2, top, cell, repeat, 0, maxCell);
  Panel(from - ht + hs, along, hs * -2, -top, cell, repeat, 0, maxCell);
  Panel(from + hs + ht, along, ht * -2, side, cell, repeat, 0, maxCell);
  Panel(from - hs - ht, along, ht * 2, -side, cell, repeat, 0, maxCell);
  // The ends get no repeat and no maxCell, so each is a single quad with the whole cell.
  Panel(from - hs + ht, hs * 2, ht * -2, -d, cell, 0, 0, 0);
  Panel(to + hs + ht, hs * -2, ht * -2, d, cell, 0, 0, 0);
}

void MeshBuilder::Box(Vec3 mn, Vec3 mx, UvRect cell, double repeat, double maxCell, int faces,
                      bool inward) {
  // Each side face starts at its top edge (z at max) with edgeV pointing down z so the texture
  // stands upright; the two z faces use y for edgeV.
  const double sx = mx.x - mn.x, sy = mx.y - mn.y, sz = mx.z - mn.z;
  // Only the normals change sign; Panel's winding check then turns the quads to face inward.
  const double s = inward ? -1 : 1;
  // Side faces: u along the wall, v down from the top edge.
  if (faces & 1)
    Panel({mn.x, mx.y, mx.z}, {0, -sy, 0}, {0, 0, -sz}, {-s, 0, 0}, cell, repeat, repeat, maxCell);
  if (faces & 2)
    Panel({mx.x, mn.y, mx.z}, {0, sy, 0}, {0, 0, -sz}, {s, 0, 0}, cell, repeat, repeat, maxCell);
  if (faces & 4)
    Panel({mn.x, mn.y, mx.z}, {sx, 0, 0}, {0, 0, -sz}, {0, -s, 0}, cell, repeat, repeat, maxCell);
  if (faces & 8)
    Panel({mx.x, mx.y, mx.z}, {-sx, 0, 0}, {0, 0, -sz}, {0, s, 0}, cell, repeat, repeat, maxCell);
  if (faces & 16)
    Panel({mn.x, mn.y, mn.z}, {sx, 0, 0}, {0, sy, 0}, {0, 0, -s}, cell, repeat, repeat, maxCell);
  if (faces & 32)
    Panel({mn.x, mx.y, mx.z}, {sx, 0, 0}, {0, -sy, 0}, {0, 0, s}, cell, repeat, repeat, maxCell);
}

// Revolves the profile about a vertical axis; each column of profile vertices is one angle.
void MeshBuilder::Lathe(Vec3 center, const std::vector<ProfilePoint>& profile, int segments,
                        UvRect cell, double startAngle, double sweep, int uRepeat) {
  const std::size_t n = profile.size();
  if (n < 2 || segments < 1) return;
  if (uRepeat > 1) {  // one strip per repeat of the cell, each with its own seam vertices
    // Segments are divided evenly and any remainder is dropped: 10 segments in 3 repeats give 3
    // per strip, 9 in all.
    const int perRepeat = std::max(1, segments / uRepeat);
    for (int r = 0; r < uRepeat; ++r)
      Lathe(center, profile, perRepeat, cell, startAngle + sweep * r / uRepeat, sweep / uRepeat, 1);
    return;
  }
  // Cumulative arc length along the profile, for v.
  std::vector<double> arc(n, 0);
  for (std::size_t i = 1; i < n; ++i) {
    const double dr = profile[i].radius - profile[i - 1].radius;
    const double dz = profile[i].height - profile[i - 1].height;
    arc[i] = arc[i - 1] + dm::Sqrt(dr * dr + dz * dz);
  }
  // A profile whose points all coincide gets 1 so v divides by a nonzero total.
  const double total = arc[n - 1] > 0 ? arc[n - 1] : 1;
  // Profile normals in the (radial, up) plane, averaged over the two neighbouring pieces.
  std::vector<std::pair<double, double>> normal(n);
  for (std::size_t i = 0; i < n; ++i) {
    double nr = 0, nz = 0;
    for (int side = -1; side <= 1; side += 2) {
      // At the first and last point one of the two pieces collapses to a point and adds nothing,
      // so the normal comes from the single neighbouring piece.
      const std::size_t a = side < 0 ? (i > 0 ? i - 1 : i) : i;
      const std::size_t b = side < 0 ? i : (i + 1 < n ? i + 1 : i);
      const double dr = profile[b].radius - profile[a].radius;
      const double dz = profile[b].height - profile[a].height;
      const double len = dm::Sqrt(dr * dr + dz * dz);
      if (len > 0) {
        // (dz, -dr) is the piece's direction turned a quarter turn: a profile going straight up
        // (dr 0, dz 1) gives (1, 0), pointing away from the axis.
        nr += dz / len;
        nz += -dr / len;
      }
    }
    const double len = dm::Sqrt(nr * nr + nz * nz);
    // If the two pieces cancel or have no length, the normal points straight out from the axis.
    normal[i] = len > 0 ? std::pair{nr / len, nz / len} : std::pair{1.0, 0.0};
  }
  const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
  // segments + 1 columns: the last repeats the first angle of a full turn, with its own vertices,
  // so u can reach 1 there.
  for (int k = 0; k <= segments; ++k) {
    double sa, ca;
    dm::SinCos(startAngle + sweep * k / segments, sa, ca);
    const double u = static_cast<double>(k) / segments;
    for (std::size_t i = 0; i < n; ++i) {
      const Vec3 p = center + Vec3{profile[i].radius * ca, profile[i].radius * sa, profile[i].height};
      const Vec3 nn{normal[i].first * ca, normal[i].first * sa, normal[i].second};
      // v is 1 at the first profile point and 0 at the last, so the cell's top lies at the
      // profile's top.
      Vertex(p, nn, cell.U(u), cell.V(1 - arc[i] / total));
    }
  }
  for (int k = 0; k < segments; ++k) {
    for (std::size_t i = 0; i + 1 < n; ++i) {
      // Vertex (column k, point i) sits at base + k*n + i.
      const std::uint32_t a = base + static_cast<std::uint32_t>(k * n + i);
      const std::uint32_t b = base + static_cast<std::uint32_t>((k + 1) * n + i);
      Quad(a, b, b + 1, a + 1);
    }
  }
}

void MeshBuilder::Tube(const std::vector<Vec3>& path, const std::vector<double>& radii, int sides,
                       UvRect cell, Vec3 across) {
  const std::size_t n = path.size();
  // Too few points, one radius per point not given, or fewer than three sides: nothing is added.
  if (n < 2 || radii.size() != n || sides < 3) return;
  std::vector<double> length(n, 0);
  for (std::size_t i = 1; i < n; ++i) length[i] = length[i - 1] + Length(path[i] - path[i - 1]);
  const double total = length[n - 1] > 0 ? length[n - 1] : 1;
  const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
  for (std::size_t i = 0; i < n; ++i) {
    // The ring lies across the mean direction of the two pieces that meet here.
    const Vec3 along = Normalize(path[i + 1 < n ? i + 1 : i] - path[i > 0 ? i - 1 : i]);
    // Removes from `across` its part along the path, leaving a direction across the tube for u =
    // 0.
    const Vec3 side = Normalize(across - along * Dot(across, along));
    const Vec3 other = Cross(along, side);
    for (int k = 0; k <= sides; ++k) {  // the seam twice, once at each end of the cell
      double sa, ca;
      dm::SinCos(dm::kTwoPi * k / sides, sa, ca);
      const Vec3 radial = side * ca + other * sa;
      Vertex(path[i] + radial * radii[i], radial, cell.U(static_cast<double>(k) / sides),
             cell.V(length[i] / total));
    }
  }
  // sides + 1 vertices per ring, since the seam appears twice.
  const std::uint32_t ring = static_cast<std::uint32_t>(sides + 1);
  for (std::uint32_t i = 0; i + 1 < n; ++i)
    for (std::uint32_t k = 0; k < ring - 1; ++k) {
      const std::uint32_t a = base + i * ring + k, b = a + ring;
      // Toward a point end, b and b + 1 coincide, so one triangle replaces the quad.
      if (i + 2 == n && radii[n - 1] <= 0) {
        Triangle(a, b, a + 1);  // the end's ring is a single point
      } else {
        Quad(a, b, b + 1, a + 1);
      }
    }
}

// Samples position on a (cols+1) x (rows+1) grid first, so normals can be taken from neighbours
// before any vertex is made.
void MeshBuilder::Grid(int cols, int rows, const std::function<Vec3(double, double)>& position,
                       UvRect cell, bool flipNormals) {
  std::vector<Vec3> p((cols + 1) * (rows + 1));
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= cols; ++i)
      p[j * (cols + 1) + i] = position(static_cast<double>(i) / cols, static_cast<double>(j) / rows);
  auto at = [&](int i, int j) {
    // Clamping makes the differences one-sided at the borders.
    return p[std::clamp(j, 0, rows) * (cols + 1) + std::clamp(i, 0, cols)];
  };
  const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
  for (int j = 0; j <= rows; ++j) {
    for (int i = 0; i <= cols; ++i) {
      // Central differences across the grid; Vertex normalises the result, so the size of the cell
      // does not matter.
      Vec3 n = Cross(at(i + 1, j) - at(i - 1, j), at(i, j + 1) - at(i, j - 1));
      if (flipNormals) n = -n;
      Vertex(at(i, j), n, cell.U(static_cast<double>(i) / cols), cell.V(static_cast<double>(j) / rows));
    }
  }
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < cols; ++i) {
      // Vertices were made row by row, so (i, j) sits at base + j*(cols+1) + i.
      const std::uint32_t a = base + j * (cols + 1) + i;
      const std::uint32_t b = a + 1, c = a + (cols + 1) + 1, d = a + (cols + 1);
      if (flipNormals)
        Quad(a, d, c, b);
      else
        Quad(a, b, c, d);
    }
  }
}

void MeshBuilder::Append(const MeshBuilder& other) {
  const auto offset = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
  for (const Tri& t : other.triangles_)
    triangles_.push_back({t.a + offset, t.b + offset, t.c + offset, t.material});
  anyColor_ = anyColor_ || other.anyColor_;
  // Materials are matched by index: only those of the other builder beyond this one's count are
  // added, and shared indices keep this builder's material.
  if (materials_.size() < other.materials_.size())
    materials_.insert(materials_.end(), other.materials_.begin() + materials_.size(),
                      other.materials_.end());
}

xfile::Mesh MeshBuilder::Build() const {
  xfile::Mesh mesh;
  mesh.vertices = vertices_;
  mesh.materials = materials_;
  // A builder with no material still yields one white subset holding every triangle.
  if (mesh.materials.empty()) {
    xfile::Material white;
    white.material.Diffuse = {1, 1, 1, 1};
    mesh.materials.push_back(white);
  }
  mesh.subsets.resize(mesh.materials.size());
  // One pass over all triangles per material, keeping the order in which triangles were made
  // within each subset.
  for (std::size_t m = 0; m < mesh.materials.size(); ++m) {
    mesh.subsets[m].firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
    for (const Tri& t : triangles_) {
      // An out-of-range material falls into the nearest subset: with 3 materials, material 5 goes
      // to subset 2 and -1 to subset 0.
      if (static_cast<std::size_t>(std::clamp(t.material, 0, static_cast<int>(mesh.materials.size()) - 1)) != m)
        continue;
      mesh.indices.insert(mesh.indices.end(), {t.a, t.b, t.c});
    }
    mesh.subsets[m].indexCount =
        static_cast<std::uint32_t>(mesh.indices.size()) - mesh.subsets[m].firstIndex;
  }
  mesh.faceCount = static_cast<std::uint32_t>(mesh.indices.size() / 3);
  mesh.hasNormals = true;
  mesh.hasTextureCoords = true;
  // Set if any vertex colour or shader was used, here or in an appended builder.
  mesh.hasVertexColors = anyColor_;
  return mesh;
}

}  // namespace datagen
