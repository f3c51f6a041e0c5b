// Three-component vectors in double precision for building geometry; files store floats.
#pragma once

#include "datagen/dmath.h"

namespace datagen {

// Vec3 is a plain value type: every operator takes its operands by value, and each compound
// assignment is built on the matching binary operator.
struct Vec3 {
  double x = 0, y = 0, z = 0;

  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 operator*(double s, Vec3 a) { return a * s; }
  friend Vec3 operator/(Vec3 a, double s) { return {a.x / s, a.y / s, a.z / s}; }
  Vec3& operator+=(Vec3 b) { return *this = *this + b; }
  Vec3& operator-=(Vec3 b) { return *this = *this - b; }
  Vec3& operator*=(double s) { return *this = *this * s; }
};

inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed: Cross({1,0,0}, {0,1,0}) gives {0,0,1}.
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec3 a) { return dm::Sqrt(Dot(a, a)); }
// A zero-length vector gives +z instead of dividing by zero, and so does a NaN length, since it
// also fails l > 0.
inline Vec3 Normalize(Vec3 a) {
  const double l = Length(a);
  return l > 0 ? a / l : Vec3{0, 0, 1};
}
// t is not clamped: t = 0 gives a, t = 1 gives b, and values outside 0..1 extrapolate.
inline Vec3 Lerp(Vec3 a, Vec3 b, double t) { return a + (b - a) * t; }
// Rotation about the vertical axis by `angle` radians (counter-clockwise seen from above).
inline Vec3 RotateZ(Vec3 v, double angle) {
  double s, c;
  dm::SinCos(angle, s, c);
  // With s = 1 and c = 0, {1,0,0} becomes {0,1,0}; z passes through unchanged.
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace datagen
