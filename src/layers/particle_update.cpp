// The particle pool: emission, the step of one particle and the gravity in the
// parent's space.
#include "layers/particle_layer.h"

#include "foundation/angle_helpers.h"
#include "foundation/matrix_helpers.h"
#include "foundation/random.h"
#include "foundation/vector_helpers.h"
#include "show/show_hooks.h"

#include <algorithm>
#include <cmath>

namespace {
enum : int
{
    kLaunchArea = 1, kLaunchDirection = 2, kLaunchSpeed = 3, kSpread = 4, kEmission = 5, kGravity = 6,
    kMaximumAge = 7, kSize = 8, kFirstColour = 9, kSecondColour = 10, kRotationSpeed = 12, kTrailLength = 13,
    kTrailDensity = 14,
};

D3DXVECTOR3 Vec(const ZPropertyTriple& t)
{
    return D3DXVECTOR3(t.x, t.y, t.z);
}

// trunc of a value from a file, kept within 0..limit (NaN counts as 0).
int TruncWithin(float v, int limit)
{
    // The negated test catches NaN. Both limits are checked as floats, since converting an
    // out-of-range float to int is undefined.
    if (!(v > 0.0f))
        return 0;
    return v >= static_cast<float>(limit) ? limit : static_cast<int>(v);
}
}  // namespace

// Age 0 marks the slot as alive. Old trail samples stay in the arrays but are unreachable with a
// count of 0.
void ZParticle::Clear()
{
    age = 0.0f;
    trailCount = 0;
    trailIndex = 0;
    rotation = D3DXVECTOR3(0, 0, 0);
}

int ZParticle::TrailSlot(int j) const
{
    // trailIndex is the next slot to write, so the newest sample lies one before it. With
    // trailIndex 1 and j = 2 this gives -2, which wraps to 23.
    int slot = trailIndex - 1 - j;
    while (slot < 0)
        slot += kTrailSamples;
    return slot % kTrailSamples;
}

void ZParticle::Step(float dt, const D3DXVECTOR3& g, const D3DXVECTOR3& w, float density)
{
    age += dt;
    // An expired particle frees its slot at once, without moving, and the next Update can reuse
    // it.
    if (age > maximumAge)
    {
        age = -1.0f;
        return;
    }
    // Uses the velocity from before this step; with the half-square term this is exact for
    // constant gravity, so the velocity must be updated afterwards.
    position += dt * velocity + g * (dt * dt / 2.0f);
    velocity += dt * g;
    rotation += dt * w;
    const float u = maximumAge > 0.0f ? std::clamp(age / maximumAge, 0.0f, 1.0f) : 0.0f;
    // A parabola through the start size at u = 0, the middle size at 0.5 and the end size at 1.
    // Sizes 0, 6, 0 give 24u - 24u², which is 4.5 at a quarter of the life and 6 at half.
    size = startSize + u * (4.0f * middleSize - 3.0f * startSize - endSize) +
           u * u * (2.0f * startSize + 2.0f * endSize - 4.0f * middleSize);
    // The curve can dip below zero between its points: start 10, middle 0 and end 0 give -1.25 at
    // u = 0.75.
    if (size < 0.0f)
        size = 0.0f;
    // Without a positive density no trail is stored, which also keeps the division below valid.
    if (!(density > 0.0f))
        return;
    // A middle size of 6 and a density of 5 put samples at least 1.2 units apart. At most one
    // sample is stored per step, so fast particles leave wider gaps.
    const float spacing = middleSize / density;
    if (trailCount == 0)
    {
        trailPositions[0] = position;
        trailRotations[0] = rotation;
        trailCount = 1;
        trailIndex = 1;
        return;
    }
    const int last = trailIndex == 0 ? kTrailSamples - 1 : trailIndex - 1;
    if (DistanceVec3(position, trailPositions[last]) >= spacing)
    {
        trailPositions[trailIndex] = position;
        trailRotations[trailIndex] = rotation;
        // Once the ring is full the count stays at its limit and each new sample overwrites the
        // oldest.
        trailCount = std::min(trailCount + 1, kTrailSamples);
        trailIndex = (trailIndex + 1) % kTrailSamples;
    }
}

int ZParticleLayer::GetLiveCount() const
{
    int n = 0;
    for (int i = 0; i < kPoolSize; ++i)
        n += Pool()[static_cast<size_t>(i)].IsAlive() ? 1 : 0;
    return n;
}

bool ZParticleLayer::Emit(ZParticle& particle)
{
    const ZPropertyTriple* v = m_current.values;
    D3DXVECTOR3 position, angles;
    if (ZLayer* parent = GetParentLayer())
    {
        D3DXVECTOR3 normal;
        // Leaves before Clear, so the slot stays free when the parent gives no point.
        if (!parent->GetExtent(position, normal))
            return false;
        angles = AnglesFromDirection(normal);
    }
    else
    {
        const ZPropertyTriple a = v[kLaunchArea];
        position.x = RandomFloat(2.0f * a.x) - a.x;
        position.y = RandomFloat(2.0f * a.y) - a.y;
        position.z = RandomFloat(2.0f * a.z) - a.z;
        angles = Vec(v[kLaunchDirection]);
    }
    particle.position = position;
    particle.Clear();
    const ZPropertyTriple s = v[kSpread];
    angles.x += RandomFloat(2.0f * s.x) - s.x;
    angles.y += RandomFloat(2.0f * s.y) - s.y;
    angles.z += RandomFloat(2.0f * s.z) - s.z;
    particle.velocity = DirectionFromAngles(angles) * v[kLaunchSpeed].x;
    const D3DXVECTOR3 first = Vec(v[kFirstColour]);
    // One random factor serves all three channels, so colours lie on the straight line between the
    // two and no other hues appear.
    particle.colour = first + (Vec(v[kSecondColour]) - first) * RandomFloat(1.0f);
    // The three sizes share one factor, which varies the particle's scale but keeps the shape of
    // its size curve.
    const float k = 0.7f + RandomFloat(0.6f);
    particle.middleSize = v[kSize].x * k;
    particle.startSize = v[kSize].y * k;
    particle.endSize = v[kSize].z * k;
    particle.size = particle.startSize;
    const float trail = (0.7f + RandomFloat(0.6f)) * static_cast<float>(TruncWithin(v[kTrailLength].x, 1000000));
    // Truncated again after the random factor: a length of 3 times 0.9 is 2.7 and gives 2 samples.
    particle.trailLength = TruncWithin(trail, 2000000);
    particle.maximumAge = (0.7f + RandomFloat(0.6f)) * v[kMaximumAge].x;
    return true;
}

// Positions are stepped in the parent's space and drawn through its world matrix. Gravity goes
// through the inverse here so that it still acts in world direction and strength: under a parent
// scaled by 2, -100 becomes -50 and is drawn as -100.
D3DXVECTOR3 ZParticleLayer::GetStepGravity() const
{
    D3DXVECTOR3 g = Vec(m_current.values[kGravity]);
    ZLayer* parent = GetParentNumber() > 0 ? GetParentLayer() : nullptr;
    if (parent == nullptr)
        return g;
    D3DXMATRIX world;
    parent->GetWorldMatrix(&world);
    // Gravity is a direction, so the parent's position must not enter.
    world._41 = world._42 = world._43 = 0.0f;
    D3DXMATRIX inverse;
    float determinant = 0.0f;
    // A singular parent (scaled to nothing) leaves the gravity as it is.
    if (D3DXMatrixInverse(&inverse, &determinant, &world) == nullptr || determinant == 0.0f ||
        !std::isfinite(determinant))
        return g;
    const D3DXVECTOR3 turned(g.x * inverse._11 + g.y * inverse._21 + g.z * inverse._31,
                             g.x * inverse._12 + g.y * inverse._22 + g.z * inverse._32,
                             g.x * inverse._13 + g.y * inverse._23 + g.z * inverse._33);
    if (!std::isfinite(turned.x) || !std::isfinite(turned.y) || !std::isfinite(turned.z))
        return g;
    return turned;
}

void ZParticleLayer::Update()
{
    ZParticle* const pool = WritablePool();
    SeedRandomFromTime();
    const float dt = ShowAppHooks().GetFrameStepMs() * 0.001f;
    const ZPropertyTriple* v = m_current.values;
    const float emission = v[kEmission].x;
    if (emission > 0.0f)
    {
        // Fractions carry over between steps: a rate of 100 with 16 ms adds 1.6, which emits one
        // particle and leaves 0.6.
        m_accumulator += emission * dt;
        // Capped before the conversion: a huge rate from a file cannot overflow the count.
        int n = m_accumulator >= 1.0f ? static_cast<int>(std::min(m_accumulator, static_cast<float>(kPoolSize))) : 0;
        if (n > 0)
        {
            // The full count is taken off before slots are sought, so particles that find no free
            // slot are dropped and do not burst out later.
            m_accumulator = std::max(m_accumulator - static_cast<float>(n), 0.0f);
            // An infinite value would stay infinite and fill the pool at every later step.
            if (!std::isfinite(m_accumulator))
                m_accumulator = 0.0f;
            for (int i = 0; i < kPoolSize && n > 0; ++i)
            {
                ZParticle& particle = pool[static_cast<size_t>(i)];
                if (particle.IsAlive())
                    continue;
                --n;
                Emit(particle);
            }
        }
    }
    const D3DXVECTOR3 g = GetStepGravity();
    const D3DXVECTOR3 w = Vec(v[kRotationSpeed]);
    const float density = v[kTrailDensity].x;
    float largest = 0.0f;
    bool any = false;
    // Particles emitted above take their first step here too, so they are first drawn one step
    // after launch.
    for (int i = 0; i < kPoolSize; ++i)
    {
        ZParticle& particle = pool[static_cast<size_t>(i)];
        if (!particle.IsAlive())
            continue;
        particle.Step(dt, g, w, density);
        // Checked again because Step may have freed the slot; expired particles must not widen the
        // box or the largest size.
        if (!particle.IsAlive())
            continue;
        // The first live particle restarts the box, otherwise it would keep the extent of the
        // previous step.
        if (!any)
            m_box.InitFromPoint(particle.position);
        else
            m_box.Extend(particle.position);
        any = true;
        largest = std::max(largest, particle.size);
    }
    if (!any)
        m_box = ZBox{};
    // Comes last because the blob mesh needs the finished box and largest size.
    if (m_choice[0] == kShapePipes3D)
        BuildPipesMesh(largest);
    else if (m_choice[0] == kShapeBlobs3D)
        BuildBlobsMesh(largest);
}
