// The exact ray tests of boxes, spheres and capsules against a reference
// written another way: the shapes' signed distances in double precision. The
// distance along a ray to a convex shape is a convex function of the ray
// parameter, so its minimum (golden-section search) says whether the ray
// meets the shape, and bisection before that minimum finds where it enters.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using glm::dquat;
using glm::dvec3;

enum class Kind { Box, Sphere, Capsule };

const char* Name(Kind k) {
    return k == Kind::Box ? "box" : k == Kind::Sphere ? "sphere" : "capsule";
}

// A shape where it stands in the world, in double precision.
struct ReferenceShape {
    Kind kind = Kind::Box;
    dvec3 half{0.0};          // box
    double radius = 0.0;      // sphere, capsule
    double halfHeight = 0.0;  // capsule: from the middle to a cap's centre
    dvec3 origin{0.0};        // the shape's middle
    dquat rotation{1, 0, 0, 0};

    dvec3 Local(const dvec3& world) const { return glm::conjugate(rotation) * (world - origin); }

    // Signed distance to the surface: negative inside.
    double Distance(const dvec3& world) const {
        const dvec3 p = Local(world);
        switch (kind) {
            case Kind::Box: {
                const dvec3 q = glm::abs(p) - half;
                return glm::length(glm::max(q, 0.0)) + std::min(std::max({q.x, q.y, q.z}), 0.0);
            }
            case Kind::Sphere:
                return glm::length(p) - radius;
            case Kind::Capsule:
                return glm::length(p - dvec3(0, std::clamp(p.y, -halfHeight, halfHeight), 0)) -
                       radius;
        }
        return 0.0;
    }

    // The outward normal seen from a point outside: from the nearest point
    // of the shape towards the point.
    dvec3 NormalFrom(const dvec3& world) const {
        const dvec3 p = Local(world);
        dvec3 n(0.0);
        switch (kind) {
            case Kind::Box: {
                const dvec3 q = glm::max(glm::abs(p) - half, 0.0);
                n = glm::sign(p) * q;
                break;
            }
            case Kind::Sphere:
                n = p;
                break;
            case Kind::Capsule:
                n = p - dvec3(0, std::clamp(p.y, -halfHeight, halfHeight), 0);
                break;
        }
        return rotation * glm::normalize(n);
    }

    double BoundingRadius() const {
        switch (kind) {
            case Kind::Box:
                return glm::length(half);
            case Kind::Sphere:
                return radius;
            case Kind::Capsule:
                return radius + halfHeight;
        }
        return 0.0;
    }
};

// What the reference says of one ray.
struct ReferenceAnswer {
    enum Verdict { Miss, Hit, Unclear } verdict = Miss;
    double distance = 0.0;
    dvec3 normal{0.0};
    double slope = 1.0;  // how steeply the ray meets the surface: |direction · normal|
};

// Closer than this to the surface, float and double may disagree: no verdict.
constexpr double kUnclearBand = 1e-5;  // world units
// The ray cast's allowance past maxDistance, as documented in PhysicsWorld.h.
constexpr double kEndAllowance = 1e-3;

ReferenceAnswer ReferenceRay(const ReferenceShape& shape, const dvec3& origin,
                             const dvec3& direction, double maxDistance) {
    ReferenceAnswer a;
    const dvec3 d = glm::normalize(direction);
    auto f = [&](double t) { return shape.Distance(origin + d * t); };
    const double start = f(0.0);
    if (start < -kUnclearBand) return a;  // starts inside: not hit
    // The deepest the ray gets, over its whole length.
    double lo = 0.0, hi = maxDistance + kEndAllowance;
    const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int i = 0; i < 300 && hi - lo > 1e-12; ++i) {
        const double m1 = hi - golden * (hi - lo), m2 = lo + golden * (hi - lo);
        if (f(m1) < f(m2))
            hi = m2;
        else
            lo = m1;
    }
    const double deepestAt = 0.5 * (lo + hi);
    const double deepest = std::min(f(deepestAt), start);
    if (std::abs(deepest) <= kUnclearBand || std::abs(start) <= kUnclearBand) {
        a.verdict = ReferenceAnswer::Unclear;
        return a;
    }
    if (deepest > 0.0) return a;
    // Outside at 0, inside at the deepest point: one crossing in between.
    double out = 0.0, in = deepestAt;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (out + in);
        (f(mid) > 0.0 ? out : in) = mid;
    }
    a.verdict = ReferenceAnswer::Hit;
    a.distance = out;
    a.normal = shape.NormalFrom(origin + d * out);
    a.slope = std::abs(glm::dot(d, a.normal));
    return a;
}

// A point on the surface and the outward normal of a plane that touches the
// shape there (at a box's edges and corners, any blend of the faces').
void SurfacePoint(const ReferenceShape& s, std::mt19937& random, dvec3& point, dvec3& normal) {
    std::uniform_real_distribution<double> unit(0.0, 1.0), sym(-1.0, 1.0);
    std::normal_distribution<double> gauss;
    auto sphereDir = [&] {
        return glm::normalize(dvec3(gauss(random), gauss(random), gauss(random)));
    };
    dvec3 p(0.0), n(0.0);
    switch (s.kind) {
        case Kind::Box: {
            const int face = static_cast<int>(unit(random) * 3.0) % 3;
            for (int i = 0; i < 3; ++i) p[i] = sym(random) * s.half[i];
            p[face] = (unit(random) < 0.5 ? -1.0 : 1.0) * s.half[face];
            n[face] = p[face] > 0 ? 1.0 : -1.0;
            // A third of the points lie on an edge, a sixth on a corner.
            const double where = unit(random);
            for (int k = 1; k <= 2; ++k) {
                if (where > (k == 1 ? 1.0 / 3.0 : 1.0 / 6.0)) break;
                const int axis = (face + k) % 3;
                p[axis] = (p[axis] < 0 ? -1.0 : 1.0) * s.half[axis];
                n[axis] = (p[axis] > 0 ? 1.0 : -1.0) * unit(random);
            }
            n = glm::normalize(n);
            break;
        }
        case Kind::Sphere:
            n = sphereDir();
            p = n * s.radius;
            break;
        case Kind::Capsule:
            if (unit(random) < 0.5) {
                const double angle = unit(random) * 6.283185307179586;
                n = dvec3(std::cos(angle), 0, std::sin(angle));
                p = n * s.radius + dvec3(0, sym(random) * s.halfHeight, 0);
            } else {
                n = sphereDir();
                p = n * s.radius + dvec3(0, n.y > 0 ? s.halfHeight : -s.halfHeight, 0);
            }
            break;
    }
    point = s.origin + s.rotation * p;
    normal = s.rotation * n;
}

dvec3 Perpendicular(const dvec3& n, std::mt19937& random) {
    std::normal_distribution<double> gauss;
    const dvec3 v(gauss(random), gauss(random), gauss(random));
    return glm::normalize(v - n * glm::dot(v, n));
}

struct Ray {
    std::string what;
    dvec3 origin{0.0};
    dvec3 direction{0.0};  // any length
    double maxDistance = 0.0;
    // For built rays: what the reference must say.
    bool built = false;
    bool meant = false;
};

// Rays at one shape: aimed near it from all around (some cut short before
// it), nearly parallel to its axes, grazing it just outside and just inside
// a touching plane, and starting inside it or just under its surface.
std::vector<Ray> RaysAt(const ReferenceShape& s, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0), sym(-1.0, 1.0);
    std::normal_distribution<double> gauss;
    const double reach = s.BoundingRadius();
    std::vector<Ray> rays;
    for (int i = 0; i < 12; ++i) {
        Ray r;
        r.what = "aimed";
        const dvec3 from = glm::normalize(dvec3(gauss(random), gauss(random), gauss(random))) *
                           (reach + 0.2 + 20.0 * unit(random));
        const dvec3 aim = dvec3(sym(random), sym(random), sym(random)) * (1.3 * reach);
        r.origin = s.origin + from;
        // Not unit length: the cast must normalise it.
        r.direction = (aim - from) * (0.05 + 5.0 * unit(random));
        r.maxDistance = unit(random) < 0.7 ? 60.0 : glm::length(aim - from) * unit(random);
        rays.push_back(r);
    }
    // Along an axis of the shape, tilted by 0.1 down to 1e-7 rad: along a
    // box's faces, a capsule's side.
    for (int i = 0; i < 9; ++i) {
        Ray r;
        r.what = "near-parallel";
        const int axis = i % 3;
        dvec3 local(0.0);
        local[axis] = unit(random) < 0.5 ? -1.0 : 1.0;
        const double tilt = std::pow(10.0, -1.0 - 6.0 * unit(random));
        local += dvec3(sym(random), sym(random), sym(random)) * tilt;
        const dvec3 dir = s.rotation * glm::normalize(local);
        dvec3 off = dvec3(sym(random), sym(random), sym(random)) * (1.2 * reach);
        off -= dir * glm::dot(off, dir);
        r.origin = s.origin + off - dir * (reach + 1.0 + 10.0 * unit(random));
        r.direction = dir;
        r.maxDistance = 60.0;
        rays.push_back(r);
    }
    for (double offset : {1e-2, 1e-3, 3e-4}) {
        for (double side : {1.0, -1.0}) {
            dvec3 p, n;
            SurfacePoint(s, random, p, n);
            const dvec3 t = Perpendicular(n, random);
            const double back = reach + 0.5 + 10.0 * unit(random);
            Ray r;
            r.what =
                fmt::format("grazing {} mm {}", offset * 1000.0, side > 0 ? "outside" : "inside");
            r.origin = p + n * (side * offset) - t * back;
            r.direction = t;
            r.maxDistance = back + 2.0 * reach + 1.0;
            r.built = true;
            r.meant = side < 0;
            rays.push_back(r);
        }
    }
    for (int i = 0; i < 3; ++i) {
        Ray r;
        r.what = "from inside";
        if (i == 0) {
            // Just under the surface: towards the middle until 0.2 mm deep
            // (the shapes are convex, so every step stays inside).
            dvec3 p, n;
            SurfacePoint(s, random, p, n);
            double inward = 1e-4;
            do {
                r.origin = s.origin + (p - s.origin) * (1.0 - inward);
                inward *= 2.0;
            } while (s.Distance(r.origin) > -2e-4);
        } else {
            do {
                r.origin = s.origin + dvec3(sym(random), sym(random), sym(random)) * reach;
            } while (s.Distance(r.origin) > -1e-3);
        }
        r.direction = dvec3(gauss(random), gauss(random), gauss(random));
        r.maxDistance = 60.0;
        r.built = true;
        r.meant = false;
        rays.push_back(r);
    }
    return rays;
}

// A random shape: log-uniform sizes from 2 cm slabs and needles to 6 m,
// anywhere within 20 m of the origin, turned any way.
ReferenceShape RandomShape(Kind kind, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0), sym(-1.0, 1.0);
    std::normal_distribution<double> gauss;
    auto size = [&](double lo, double hi) { return lo * std::pow(hi / lo, unit(random)); };
    ReferenceShape s;
    s.kind = kind;
    s.half = dvec3(size(0.01, 3.0), size(0.01, 3.0), size(0.01, 3.0));
    s.radius = kind == Kind::Sphere ? size(0.03, 3.0) : size(0.03, 1.5);
    s.halfHeight = unit(random) < 0.15 ? 0.0 : size(0.01, 3.0);
    s.origin = dvec3(sym(random), sym(random), sym(random)) * 20.0;
    s.rotation = glm::normalize(dquat(gauss(random), gauss(random), gauss(random), gauss(random)));
    return s;
}

glm::vec3 F(const dvec3& v) {
    return glm::vec3(v);
}

struct Tally {
    int hits = 0, misses = 0, unclear = 0;
};

// Compares what one cast returned with the reference.
void Compare(const Ray& r, const ReferenceAnswer& ref, bool didHit, float distance,
             const glm::vec3& point, const glm::vec3& normal, Tally& tally) {
    if (r.built) {
        ASSERT_NE(ref.verdict, ReferenceAnswer::Unclear) << "a built ray must have a verdict";
        ASSERT_EQ(ref.verdict == ReferenceAnswer::Hit, r.meant) << "the reference disagrees";
    }
    if (ref.verdict == ReferenceAnswer::Unclear) {
        ++tally.unclear;
        return;
    }
    const bool refHit = ref.verdict == ReferenceAnswer::Hit;
    ++(refHit ? tally.hits : tally.misses);
    ASSERT_EQ(didHit, refHit) << "reference distance " << ref.distance;
    if (!refHit) return;
    // A shallow entry moves along the ray by the rounding over the slope.
    const double tolerance = 2e-4 + 2e-6 / std::max(ref.slope, 1e-3);
    EXPECT_NEAR(distance, ref.distance, tolerance);
    const dvec3 refPoint = r.origin + glm::normalize(r.direction) * ref.distance;
    EXPECT_LT(glm::distance(point, F(refPoint)), tolerance + 1e-4);
    EXPECT_GT(glm::dot(glm::dvec3(normal), ref.normal), 0.9999)
        << "normal (" << normal.x << ", " << normal.y << ", " << normal.z << ") against ("
        << ref.normal.x << ", " << ref.normal.y << ", " << ref.normal.z << ")";
}

void ExpectEnoughOfEach(const Tally& t) {
    const int total = t.hits + t.misses + t.unclear;
    EXPECT_GE(t.hits, total / 4);
    EXPECT_GE(t.misses, total / 4);
    EXPECT_LE(t.unclear, total / 200) << "too many rays too close to call";
}

TEST(ShapeRaycastReference, RotatedAndOffsetShapesAgreeWithTheReferenceOnRandomRays) {
    std::mt19937 random(31337);
    std::uniform_real_distribution<double> sym(-1.0, 1.0);
    Tally tally;
    for (int i = 0; i < 300; ++i) {
        const Kind kind = static_cast<Kind>(i % 3);
        ReferenceShape shape = RandomShape(kind, random);
        // The owner stands elsewhere; the shape sits at `center` in its frame.
        const glm::vec3 center = F(dvec3(sym(random), sym(random), sym(random)));
        const glm::quat rotation = glm::quat(shape.rotation);
        const glm::vec3 owner = F(shape.origin) - rotation * center;
        shape.rotation = dquat(rotation);
        shape.origin = dvec3(owner) + dquat(rotation) * dvec3(center);

        PhysicsWorld world;
        ColliderSettings settings;
        settings.userId = 7;
        settings.position = owner;
        settings.rotation = rotation;
        settings.center = center;
        ColliderId id;
        switch (kind) {
            case Kind::Box:
                shape.half = dvec3(F(shape.half));
                id = world.CreateBox(settings, F(shape.half));
                break;
            case Kind::Sphere:
                shape.radius = static_cast<float>(shape.radius);
                id = world.CreateSphere(settings, static_cast<float>(shape.radius));
                break;
            case Kind::Capsule: {
                const float radius = static_cast<float>(shape.radius);
                const float height = static_cast<float>(2.0 * (shape.halfHeight + shape.radius));
                shape.radius = radius;
                shape.halfHeight = std::max(0.0, 0.5 * height - static_cast<double>(radius));
                id = world.CreateCapsule(settings, radius, height);
                break;
            }
        }
        ASSERT_FALSE(id.IsNull());
        const std::vector<Ray> rays = RaysAt(shape, random);
        for (std::size_t k = 0; k < rays.size(); ++k) {
            const Ray& r = rays[k];
            SCOPED_TRACE(fmt::format("{} {}, ray {} ({})", Name(kind), i, k, r.what));
            const ReferenceAnswer ref = ReferenceRay(shape, r.origin, r.direction, r.maxDistance);
            RaycastHit hit;
            const bool didHit = world.Raycast(F(r.origin), F(r.direction),
                                              static_cast<float>(r.maxDistance), kAllLayers, &hit);
            Compare(r, ref, didHit, hit.distance, hit.point, hit.normal, tally);
            if (HasFatalFailure()) return;
            std::vector<RaycastHit> hits;
            world.RaycastAll(F(r.origin), F(r.direction), static_cast<float>(r.maxDistance),
                             kAllLayers, hits);
            ASSERT_EQ(hits.size(), didHit ? 1u : 0u) << "all hits and the nearest hit agree";
            if (didHit) {
                EXPECT_EQ(hits[0].distance, hit.distance);
                EXPECT_EQ(hits[0].collider, id);
            }
        }
    }
    ExpectEnoughOfEach(tally);
}

// Colliders on scaled objects: a box scales per axis, a sphere takes the
// largest axis, a capsule its largest horizontal axis for the radius and Y
// for the height; the centre offset scales with the object.
TEST(ShapeRaycastReference, ScaledColliderComponentsAgreeWithTheReference) {
    std::mt19937 random(4242);
    std::uniform_real_distribution<double> unit(0.0, 1.0), sym(-1.0, 1.0);
    constexpr int kShapes = 60;
    struct Placed {
        Kind kind;
        float size[3];
        float radius, height;
        glm::vec3 center, scale, euler, at;
        float holderScale;
    };
    std::vector<Placed> placed;
    std::string objects;
    for (int i = 0; i < kShapes; ++i) {
        Placed p{};
        p.kind = static_cast<Kind>(i % 3);
        for (float& s : p.size) s = static_cast<float>(0.2 + 2.0 * unit(random));
        p.radius = static_cast<float>(0.1 + 0.8 * unit(random));
        p.height = static_cast<float>(3.0 * unit(random));
        p.center = F(dvec3(sym(random), sym(random), sym(random)) * 0.5);
        for (int a = 0; a < 3; ++a) {
            const double s = 0.3 + 2.5 * unit(random);
            p.scale[a] = static_cast<float>(unit(random) < 0.2 ? -s : s);  // mirrored now and then
            p.euler[a] = static_cast<float>(360.0 * unit(random));
        }
        p.holderScale = static_cast<float>(0.5 + 1.5 * unit(random));
        p.at = F(dvec3(sym(random), sym(random), sym(random)) * 15.0);
        placed.push_back(p);
        std::string collider;
        switch (p.kind) {
            case Kind::Box:
                collider = fmt::format(R"("BoxCollider", "fields": {{"size": [{}, {}, {}], )",
                                       p.size[0], p.size[1], p.size[2]);
                break;
            case Kind::Sphere:
                collider = fmt::format(R"("SphereCollider", "fields": {{"radius": {}, )", p.radius);
                break;
            case Kind::Capsule:
                collider =
                    fmt::format(R"("CapsuleCollider", "fields": {{"radius": {}, "height": {}, )",
                                p.radius, p.height);
                break;
        }
        if (!objects.empty()) objects += ",\n";
        objects += fmt::format(
            R"({{"name": "Holder{0}", "active": false, "position": [{1}, {13}, {14}],
                "scale": [{2}, {2}, {2}],
                "children": [{{"name": "Shape", "position": [0.3, -0.2, 0.1],
                  "rotation": [{3}, {4}, {5}], "scale": [{6}, {7}, {8}],
                  "components": [{{"type": {9}"center": [{10}, {11}, {12}]}}}}]}}]}})",
            i, p.at.x, p.holderScale, p.euler.x, p.euler.y, p.euler.z, p.scale.x, p.scale.y,
            p.scale.z, collider, p.center.x, p.center.y, p.center.z, p.at.y, p.at.z);
    }
    test::TestWorld t;
    ASSERT_EQ(t.LoadScene(R"({"objects": [)" + objects + "]}"), "");
    auto& physics = PhysicsSystem::Of(t.world);

    Tally tally;
    for (int i = 0; i < kShapes; ++i) {
        const Placed& p = placed[static_cast<std::size_t>(i)];
        // One shape in the world at a time, all of them near the origin.
        GameObject* holder = t.Find(fmt::format("Holder{}", i));
        if (i > 0) t.Find(fmt::format("Holder{}", i - 1))->SetActive(false);
        holder->SetActive(true);
        const Transform& tr = t.Find(fmt::format("Holder{}/Shape", i))->transform();
        // The parent scales evenly, so the object's scale in the world is the product.
        const dvec3 scale = glm::abs(dvec3(p.scale) * static_cast<double>(p.holderScale));
        ReferenceShape shape;
        shape.kind = p.kind;
        shape.rotation = dquat(tr.rotation());
        shape.origin = dvec3(tr.position()) +
                       shape.rotation * (dvec3(p.center) * dvec3(p.scale) * double(p.holderScale));
        switch (p.kind) {
            case Kind::Box:
                shape.half = 0.5 * dvec3(p.size[0], p.size[1], p.size[2]) * scale;
                break;
            case Kind::Sphere:
                shape.radius = p.radius * std::max({scale.x, scale.y, scale.z});
                break;
            case Kind::Capsule:
                shape.radius = p.radius * std::max(scale.x, scale.z);
                shape.halfHeight = std::max(0.0, 0.5 * p.height * scale.y - shape.radius);
                break;
        }
        const std::vector<Ray> rays = RaysAt(shape, random);
        for (std::size_t k = 0; k < rays.size(); ++k) {
            const Ray& r = rays[k];
            SCOPED_TRACE(fmt::format("{} {}, ray {} ({})", Name(p.kind), i, k, r.what));
            const ReferenceAnswer ref = ReferenceRay(shape, r.origin, r.direction, r.maxDistance);
            PhysicsHit hit;
            const bool didHit = physics.Raycast(
                F(r.origin), F(r.direction), static_cast<float>(r.maxDistance), kAllLayers, &hit);
            if (didHit) {
                ASSERT_EQ(hit.transform, &tr) << "hit another shape";
            }
            Compare(r, ref, didHit, hit.distance, hit.point, hit.normal, tally);
            if (HasFatalFailure()) return;
        }
    }
    ExpectEnoughOfEach(tally);
}

}  // namespace
}  // namespace engine
