#pragma once

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Vec3.h"

namespace Engine {

// A 3D affine map (3x3 linear part, column vectors, plus a translation). Enough for scene
// transforms: no projection is ever composed into it.
struct Affine {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 t;

    static Affine Identity() { return {}; }

    // Translation * rotation * scale, rotation applied z first, then x, then y (degrees).
    static Affine TRS(Vec3 pos, Vec3 eulerDeg, Vec3 scale) {
        float cx = std::cos(eulerDeg.x * Mathf::Deg2Rad),
              sx = std::sin(eulerDeg.x * Mathf::Deg2Rad);
        float cy = std::cos(eulerDeg.y * Mathf::Deg2Rad),
              sy = std::sin(eulerDeg.y * Mathf::Deg2Rad);
        float cz = std::cos(eulerDeg.z * Mathf::Deg2Rad),
              sz = std::sin(eulerDeg.z * Mathf::Deg2Rad);
        // R = Ry * Rx * Rz
        float r[3][3] = {
            {cy * cz + sy * sx * sz, -cy * sz + sy * sx * cz, sy * cx},
            {cx * sz, cx * cz, -sx},
            {-sy * cz + cy * sx * sz, sy * sz + cy * sx * cz, cy * cx},
        };
        Affine a;
        for (int i = 0; i < 3; ++i) {
            a.m[i][0] = r[i][0] * scale.x;
            a.m[i][1] = r[i][1] * scale.y;
            a.m[i][2] = r[i][2] * scale.z;
        }
        a.t = pos;
        return a;
    }

    Vec3 MultiplyPoint(Vec3 p) const { return MultiplyVector(p) + t; }
    Vec3 MultiplyVector(Vec3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }

    Affine operator*(const Affine& o) const {
        Affine r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        r.t = MultiplyPoint(o.t);
        return r;
    }

    // A singular map (a zero scale somewhere) inverts to one that sends everything to the origin,
    // so callers never see NaNs.
    Affine Inverse() const {
        float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                    m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                    m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        Affine r;
        if (std::fabs(det) < 1e-12f) {
            for (auto& row : r.m)
                for (float& v : row)
                    v = 0.0f;
            r.t = {};
            return r;
        }
        float inv = 1.0f / det;
        r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
        r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
        r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
        r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
        r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
        r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
        r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
        r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
        r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
        r.t = -r.MultiplyVector(t);
        return r;
    }
};

}  // namespace Engine
