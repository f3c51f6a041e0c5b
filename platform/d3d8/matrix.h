// The one matrix product of the platform layer, in Direct3D's convention: points are row
// vectors and the translation sits in the fourth row.
#pragma once

#include "platform/d3d8/d3d8types.h"

namespace d3d8 {

D3DMATRIX IdentityMatrix();

// a * b with points as row vectors: transforming by the result is a, then b.
D3DMATRIX MultiplyMatrices(const D3DMATRIX& a, const D3DMATRIX& b);

}  // namespace d3d8
