/*
 * The identity and the row-vector 4x4 product used to compose transforms.
 */
#include "platform/d3d8/matrix.h"

namespace d3d8 {

D3DMATRIX IdentityMatrix() {
  D3DMATRIX m;
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

D3DMATRIX MultiplyMatrices(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX result;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      // Row of a dotted with column of b, so each result row is a's row carried through b.
      for (int k = 0; k < 4; ++k) sum += a.m[row][k] * b.m[k][column];
      result.m[row][column] = sum;
    }
  return result;
}

}  // namespace d3d8
