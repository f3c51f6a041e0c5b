/*
 * Maps points and normals through Direct3D row-vector matrices. TransformPoint applies the full
 * 4x4 with w taken as 1 and no divide. NormalTransform computes a signed cofactor matrix once per
 * matrix, and Apply uses it on each normal, then rescales through Normalized.
 */
#include "platform/d3dx/xfile/transform.h"

#include <cmath>
#include <limits>

namespace xfile {

D3DVECTOR TransformPoint(const D3DVECTOR& p, const D3DMATRIX& m) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

D3DVECTOR Normalized(const D3DVECTOR& v) {
  const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
  // NaN fails both tests. Example: (1e-30,0,0) squares to 0, below float min, so it takes the
  // rescaling path below and comes out as (1,0,0).
  if (squared >= std::numeric_limits<float>::min() && squared <= std::numeric_limits<float>::max()) {
    const float length = std::sqrt(squared);
    return {v.x / length, v.y / length, v.z / length};
  }
  // Tiny or huge vectors: scaling by the largest component first keeps the squares in range.
  const float largest = std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
  // Zero, infinite or all-NaN components end here with the zero vector.
  if (!(largest > 0.0f) || !std::isfinite(largest)) return {};
  const D3DVECTOR s{v.x / largest, v.y / largest, v.z / largest};
  const float length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
  return {s.x / length, s.y / length, s.z / length};
}

NormalTransform::NormalTransform(const D3DMATRIX& m) {
  const auto& a = m.m;
  // Row vectors: n' = n * inverse(A)^T, and inverse(A)^T = cofactor(A) / det(A).
  c_[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  c_[0][1] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  c_[0][2] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  c_[1][0] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
  c_[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
  c_[1][2] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
  c_[2][0] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
  c_[2][1] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
  c_[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  const float det = a[0][0] * c_[0][0] + a[0][1] * c_[0][1] + a[0][2] * c_[0][2];
  // The negation makes c_ equal inverse(A)^T times |det|, a positive factor that Apply's
  // normalising removes. Example: diag(-1,1,1) gives cofactors diag(1,-1,-1) and det -1, so c_ =
  // diag(-1,1,1) and (1,0,0) maps to (-1,0,0).
  if (det < 0.0f)
    for (auto& row : c_)
      for (float& value : row) value = -value;
}

D3DVECTOR NormalTransform::Apply(const D3DVECTOR& n) const {
  return Normalized({n.x * c_[0][0] + n.y * c_[1][0] + n.z * c_[2][0],
                     n.x * c_[0][1] + n.y * c_[1][1] + n.z * c_[2][1],
                     n.x * c_[0][2] + n.y * c_[1][2] + n.z * c_[2][2]});
}

}  // namespace xfile
