/*
 * Reads particle effects from XML text, simulates their emitters and draws the live particles as
 * textured squares. A ParticleEffect_Combi holds the emitters and the place and direction they
 * share; parsing fills each emitter's configuration, Initialize prepares it and takes memory and
 * texture, and then Update and Render alternate once per frame. An emitter keeps its live
 * particles packed at the front of its array, in slots 0 to live_count - 1. All squares pass
 * through one vertex batch at file scope, which FlushParticles hands to the render layer and
 * empties, so drawing belongs on one thread.
 */
#include "engine/media/ParticleFX.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/Hash.h"
#include "engine/core/Preprocessor.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/media/RAL.h"
#include "engine/media/Texture.h"

namespace QM {

// Each vertex takes 24 bytes: three position floats at offset 0, four colour bytes at 12 and two
// texture floats at 16. WriteSquare and FlushParticles both rely on this layout.
unsigned char target_vertex_array[particle_batch_squares * 4 * 24];
// Indices are 16 bits wide, so four times particle_batch_squares must not exceed 65536.
unsigned short target_index_array[particle_batch_squares * 6];
// Counts vertices, not squares or bytes; it moves by 4 for each square while target_index_count
// moves by 6.
unsigned int target_vertex_idx = 0;
unsigned int target_index_count = 0;
// Texture corners in the order the squares' corners are written: left at +y, left at -y, right at
// +y, right at -y.
const float target_uv[8] = {0, 1, 0, 0, 1, 1, 1, 0};

namespace {

constexpr unsigned int vertex_stride = 24;

// Fills the index array once; it does not depend on the particles, so each later batch reuses it.
// Whatever draws must have come through here first, which is why both effect constructors and
// DrawParticle call it.
void MakeSharedBuffers()
{
    static bool l_made = false;
    if (l_made)
        return;
    l_made = true;
    // Two triangles for each square share the edge between its second and third vertex: square 1
    // gets 4, 5, 6 and 6, 5, 7.
    for (unsigned int q = 0; q < particle_batch_squares; ++q) {
        unsigned short* i = target_index_array + 6 * q;
        unsigned short v = static_cast<unsigned short>(4 * q);
        i[0] = v;
        i[1] = static_cast<unsigned short>(v + 1);
        i[2] = static_cast<unsigned short>(v + 2);
        i[3] = static_cast<unsigned short>(v + 2);
        i[4] = static_cast<unsigned short>(v + 1);
        i[5] = static_cast<unsigned short>(v + 3);
    }
}

// [0, 1) from the low 23 bits of one number, as a float's mantissa.
inline float RandomFraction()
{
    // The fixed upper bits are the exponent of 1.0, so the float lies in [1, 2) and taking 1 off
    // gives the fraction: low bits 0x400000 make 1.5 and so 0.5. The bits are moved with memcpy
    // because reading an integer through a float pointer is undefined.
    uint32_t bits = 0x3F800000u | (BuiltInRandomGenerator.Rand() & 0x007FFFFFu);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f - 1.0f;
}

// Uses up one random number. The ends may come in either order, since a negative difference simply
// counts down from a.
inline float RandomBetween(float a, float b)
{
    return a + RandomFraction() * (b - a);
}

inline Vector3D<float> RandomBetween(const Vector3D<float>& a, const Vector3D<float>& b)
{
    // Each component has its own draw, so the result can lie anywhere in the box between a and b,
    // not just on the line joining them.
    float x = RandomBetween(a.x, b.x);
    float y = RandomBetween(a.y, b.y);
    float z = RandomBetween(a.z, b.z);
    return {x, y, z};
}

// Sum of the absolute differences, a cheap distance without a square root; Optimize only compares
// it with a small threshold.
inline float AbsSum(const Vector3D<float>& a, const Vector3D<float>& b)
{
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}

inline float AbsSum(const Vector3D<float>& a)
{
    return std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z);
}

inline Vector3D<float> Scaled(const Vector3D<float>& v, float f)
{
    return {v.x * f, v.y * f, v.z * f};
}

// The end value comes first and t is the weight of the start value: t = 1 gives start, t = 0 gives
// end. This matches Particle::Update, where t is the share of life still left.
inline Vector3D<float> Lerp(const Vector3D<float>& end, const Vector3D<float>& start, float t)
{
    float u = 1.0f - t;
    return {u * end.x + t * start.x, u * end.y + t * start.y, u * end.z + t * start.z};
}

// The 3 x 3 part of a column-major matrix times v.
inline Vector3D<float> Rotate(const Matrix4x4<float>& m, const Vector3D<float>& v)
{
    return {v.x * m.m[0] + v.y * m.m[4] + v.z * m.m[8], v.x * m.m[1] + v.y * m.m[5] + v.z * m.m[9],
            v.x * m.m[2] + v.y * m.m[6] + v.z * m.m[10]};
}

void SetIdentity(Matrix4x4<float>& m)
{
    // In a 4 x 4 matrix the diagonal sits at 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i)
        m.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

inline void SetBit(uint32_t& flags, uint32_t bit, bool on)
{
    flags = on ? (flags | bit) : (flags & ~bit);
}

float* Component(Vector3D<float>& v, unsigned int axis)
{
    // Every axis other than 0 and 1 yields z, so callers must reject values above 2 themselves.
    return axis == 0 ? &v.x : axis == 1 ? &v.y : &v.z;
}

// The eleven vectors that ScaleAxis and SwapAxis change.
template <typename F>
void ForEachVector(ParticleConfiguration& c, F f)
{
    // Only vectors with an axis meaning are visited. Sizes, speeds and rotations are single
    // numbers and stay as they are.
    f(c.emitter_position);
    f(c.emitter_size);
    f(c.emitter_direction);
    for (int i = 0; i < 2; ++i) {
        f(c.start_direction[i]);
        f(c.end_direction[i]);
        f(c.start_acceleration[i]);
        f(c.end_acceleration[i]);
    }
}

// Integers as the C library reads them, kept inside int's range (hostile
// files hold numbers of any size).
long ReadInteger(const TString& text)
{
    // Reading stops at the first character that is not part of the number, so "12.5" gives 12 and
    // a text without a number gives 0.
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > 0x7FFFFFFFL)
        return 0x7FFFFFFFL;
    if (v < -0x7FFFFFFFL - 1)
        return -0x7FFFFFFFL - 1;
    return v;
}

float ReadFloat(const TString& text)
{
    return std::strtof(text.c_str(), nullptr);
}

void ReadVector(const TString& text, Vector3D<float>& v)
{
    // Components that the text lacks keep their present value: "1,2" leaves z alone, and a text
    // without numbers leaves the whole vector at its default.
    std::sscanf(text.c_str(), "%f,%f,%f", &v.x, &v.y, &v.z);
}

void ReadRange(const StringPairs& attributes, float (&range)[2])
{
    // Both ends are overwritten. Unlike ReadVector, a text without a number sets its end to 0
    // instead of keeping the default.
    range[0] = ReadFloat(attributes.ValueByNameI("value"));
    range[1] = ReadFloat(attributes.ValueByNameI("value2"));
}

void ReadColor(const TString& text, unsigned char (&color)[4])
{
    Vector4D<unsigned char>::SetFromHTML(text.c_str(), color);
}

inline unsigned char ColorByte(float channel)
{
    float v = channel * 255.0f;
    // The negated test also catches a NaN, whose conversion to a byte would be undefined, as would
    // that of a value out of range. The fraction is cut off: 0.5 gives 127.
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<unsigned char>(v);
}

// One square's four vertices: the centre plus the corners' x and y offsets, at
// the centre's z, with the colour bytes and target_uv. Returns the end.
inline unsigned char* WriteSquare(unsigned char* out, const Vector3D<float>& centre, const float (&corner)[8],
                                  const unsigned char (&rgba)[4])
{
    // The fields are copied bytewise, so the byte array needs no alignment for floats. Corner v
    // uses corner[2v] and corner[2v + 1], and the same pair of target_uv.
    for (int v = 0; v < 4; ++v) {
        const float xyz[3] = {centre.x + corner[2 * v], centre.y + corner[2 * v + 1], centre.z};
        std::memcpy(out, xyz, 12);
        std::memcpy(out + 12, rgba, 4);
        std::memcpy(out + 16, target_uv + 2 * v, 8);
        out += vertex_stride;
    }
    return out;
}

}  // namespace

// --- configuration ---

ParticleConfiguration::ParticleConfiguration()
    : max_particles(100),
      priority(0),
      time_scale(1.0f),
      flags(0),
      particles_per_second(100.0f),
      emitter_delay(0.0f),
      emitter_life_time(0.0f),
      emitter_type(ParticleEmitter_Ellipsoid),
      emitter_position{0, 0, 0},
      emitter_size{0, 0, 0},
      emitter_direction{0, 1, 0},
      life_time{1, 1},
      fade_in_duration(0.05f),
      fade_out_duration(0.0f),
      start_size{1, 1},
      end_size{1, 1},
      initial_angle{0, 360},
      start_direction{{0, 1, 0}, {0, 1, 0}},
      end_direction{{0, 1, 0}, {0, 1, 0}},
      start_acceleration{{0, 0, 0}, {0, 0, 0}},
      end_acceleration{{0, 0, 0}, {0, 0, 0}},
      start_speed{1, 1},
      end_speed{1, 1},
      start_rotation{0, 0},
      end_rotation{0, 0},
      blend_mode(0),
      start_color{{255, 255, 255, 255}, {255, 255, 255, 255}},
      end_color{{255, 255, 255, 0}, {255, 255, 255, 0}},
      flicker(0),
      inverse_fade_in(0.0f),
      inverse_fade_out(0.0f),
      optimized(false)
{
}

// The start and end directions are left out on purpose of the arithmetic: Optimize multiplies them
// by the speeds, which are scaled here, so scaling both would apply f twice. This holds only
// before Optimize has run, because afterwards the directions already contain the speeds.
void ParticleConfiguration::Scale(float f)
{
    emitter_position = Scaled(emitter_position, f);
    emitter_size = Scaled(emitter_size, f);
    emitter_direction = Scaled(emitter_direction, f);
    for (int i = 0; i < 2; ++i) {
        start_size[i] *= f;
        end_size[i] *= f;
        start_speed[i] *= f;
        end_speed[i] *= f;
        start_acceleration[i] = Scaled(start_acceleration[i], f);
        end_acceleration[i] = Scaled(end_acceleration[i], f);
    }
}

// An axis above 2 changes nothing; the parser passes 3 for a negative one. The speeds are
// untouched, so only this axis of the later velocity, direction times speed, changes.
void ParticleConfiguration::ScaleAxis(unsigned int axis, float f)
{
    if (axis > 2)
        return;
    ForEachVector(*this, [&](Vector3D<float>& v) { *Component(v, axis) *= f; });
}

// Exchanges two components in every vector, which turns an effect made for another up axis. Equal
// axes change nothing, and an axis above 2 is ignored.
void ParticleConfiguration::SwapAxis(unsigned int a, unsigned int b)
{
    if (a > 2 || b > 2)
        return;
    ForEachVector(*this, [&](Vector3D<float>& v) {
        float t = *Component(v, a);
        *Component(v, a) = *Component(v, b);
        *Component(v, b) = t;
    });
}

void ParticleConfiguration::Optimize()
{
    // This block must run once per configuration, though Initialize calls Optimize each time: a
    // second pass would multiply the directions by the speeds again and raise the alphas again. A
    // copied effect takes the mark over with the configuration and so skips it too.
    if (!optimized) {
        optimized = true;
        // Room for what lives at once: rate x the longest life, plus one.
        double longest = life_time[0] > life_time[1] ? life_time[0] : life_time[1];
        // At 50 particles a second and a longest life of 1 second, 51 slots are enough, so a limit
        // of 100 falls to 51. With a life of 2 seconds 101 would be needed and the limit stays at
        // 100.
        double needed = double(particles_per_second) * longest + 1.0;
        if (max_particles > particle_max_count)
            max_particles = particle_max_count;
        // Also true for a NaN, so the conversion to an integer below gets a sensible number. A
        // limit of 0 stays 0, as 1 is not less than it.
        if (!(needed >= 1.0))
            needed = 1.0;
        if (needed < double(max_particles))
            max_particles = uint32_t(needed);

        // From here on the directions hold velocities in units per second, and the speeds are not
        // needed again by Spawn or Particle::Update.
        for (int i = 0; i < 2; ++i) {
            start_direction[i] = Scaled(start_direction[i], start_speed[i]);
            end_direction[i] = Scaled(end_direction[i], end_speed[i]);
        }
        // An emitter of practically no size becomes a point, so Spawn draws no random numbers for
        // the place.
        if (AbsSum(emitter_size) < 0.01f)
            emitter_type = ParticleEmitter_Point;
        // Each flicker bit halves how often a particle shows; alpha makes up
        // for it, 64 a step (more than four steps reach 255 anyway).
        if (flicker > 0) {
            unsigned int raise = 64u * (flicker < 4 ? flicker : 4u);
            unsigned char* alphas[4] = {&start_color[0][3], &start_color[1][3], &end_color[0][3], &end_color[1][3]};
            for (unsigned char* alpha : alphas) {
                // Added up in a wider type so that the sum cannot wrap: with flicker 2, alpha 100
                // becomes 228, while 200 makes 328 and is held at 255.
                unsigned int a = *alpha + raise;
                *alpha = static_cast<unsigned char>(a > 255 ? 255 : a);
            }
        }
    }

    // The flags below are worked out anew on each call. Range flags compare the two limits of one
    // value and tell Spawn whether to draw a random number; the change flags further down compare
    // start with end and tell Particle::Update whether to interpolate. Differences up to 0.01
    // count as none.
    auto differs = [](float a, float b) { return std::fabs(a - b) > 0.01f; };
    auto color_differs = [](const unsigned char* a, const unsigned char* b) { return std::memcmp(a, b, 4) != 0; };
    SetBit(flags, ParticleFlag_StartColorRange, color_differs(start_color[0], start_color[1]));
    SetBit(flags, ParticleFlag_EndColorRange, color_differs(end_color[0], end_color[1]));
    SetBit(flags, ParticleFlag_StartAccelerationRange, AbsSum(start_acceleration[0], start_acceleration[1]) > 0.01f);
    SetBit(flags, ParticleFlag_EndAccelerationRange, AbsSum(end_acceleration[0], end_acceleration[1]) > 0.01f);
    SetBit(flags, ParticleFlag_StartVelocityRange, AbsSum(start_direction[0], start_direction[1]) > 0.01f);
    SetBit(flags, ParticleFlag_EndVelocityRange, AbsSum(end_direction[0], end_direction[1]) > 0.01f);
    SetBit(flags, ParticleFlag_StartSizeRange, differs(start_size[0], start_size[1]));
    SetBit(flags, ParticleFlag_EndSizeRange, differs(end_size[0], end_size[1]));
    SetBit(flags, ParticleFlag_StartRotationRange, differs(start_rotation[0], start_rotation[1]));
    SetBit(flags, ParticleFlag_EndRotationRange, differs(end_rotation[0], end_rotation[1]));
    SetBit(flags, ParticleFlag_AngleRange, differs(initial_angle[0], initial_angle[1]));
    SetBit(flags, ParticleFlag_LifeRange, differs(life_time[0], life_time[1]));

    // Comparing the first start colour with the other three finds any difference among the four. A
    // range alone is enough, because start and end are drawn separately and may then differ within
    // one particle.
    bool color = color_differs(start_color[0], start_color[1]) || color_differs(start_color[0], end_color[0]) ||
                 color_differs(start_color[0], end_color[1]);
    // Here, and for velocity, size and rotation, like limits are compared. Equal ranges at start
    // and end therefore count as no change: with sizes 1 to 3 at both, a particle keeps the size
    // it was born with.
    bool acceleration = AbsSum(start_acceleration[0], end_acceleration[0]) > 0.01f ||
                        AbsSum(start_acceleration[1], end_acceleration[1]) > 0.01f;
    bool velocity =
        AbsSum(start_direction[0], end_direction[0]) > 0.01f || AbsSum(start_direction[1], end_direction[1]) > 0.01f;
    bool size = differs(start_size[0], end_size[0]) || differs(start_size[1], end_size[1]);
    bool rotation = differs(start_rotation[0], end_rotation[0]) || differs(start_rotation[1], end_rotation[1]);
    SetBit(flags, ParticleFlag_ColorChanges, color);
    SetBit(flags, ParticleFlag_AccelerationChanges, acceleration);
    SetBit(flags, ParticleFlag_VelocityChanges, velocity);
    SetBit(flags, ParticleFlag_SizeChanges, size);
    SetBit(flags, ParticleFlag_RotationChanges, rotation);
    SetBit(flags, ParticleFlag_ChangesOverLife, color || acceleration || velocity || size || rotation);

    // One value above the threshold among the four is enough, so a particle that starts without
    // acceleration but ends with some is still integrated.
    SetBit(flags, ParticleFlag_Acceleration,
           AbsSum(start_acceleration[0]) > 0.01f || AbsSum(start_acceleration[1]) > 0.01f ||
               AbsSum(end_acceleration[0]) > 0.01f || AbsSum(end_acceleration[1]) > 0.01f);
    SetBit(flags, ParticleFlag_Rotation,
           std::fabs(start_rotation[0]) > 0.01f || std::fabs(start_rotation[1]) > 0.01f ||
               std::fabs(end_rotation[0]) > 0.01f || std::fabs(end_rotation[1]) > 0.01f);

    // Durations within 0.001 of zero switch the fade off, which also keeps the reciprocals below
    // finite. A fade-in of 0.05 seconds stores 20.
    bool fade_in = std::fabs(fade_in_duration) > 0.001f;
    bool fade_out = std::fabs(fade_out_duration) > 0.001f;
    SetBit(flags, ParticleFlag_FadeIn, fade_in);
    SetBit(flags, ParticleFlag_FadeOut, fade_out);
    SetBit(flags, ParticleFlag_Fade, fade_in || fade_out);
    inverse_fade_in = fade_in ? 1.0f / fade_in_duration : 0.0f;
    inverse_fade_out = fade_out ? 1.0f / fade_out_duration : 0.0f;
}

// --- particles ---

void Particle::SetStaticValues(const ParticleConfiguration& c)
{
    // Takes the first limit of each range and draws no random numbers. Initialize runs this over
    // every slot, so none holds undefined values before Spawn fills it. Colour bytes become 0 to 1
    // here.
    for (int i = 0; i < 4; ++i) {
        start_color[i] = c.start_color[0][i] / 255.0f;
        end_color[i] = c.end_color[0][i] / 255.0f;
        color[i] = start_color[i];
    }
    start_velocity = c.start_direction[0];
    end_velocity = c.end_direction[0];
    start_acceleration = c.start_acceleration[0];
    end_acceleration = c.end_acceleration[0];
    start_size = c.start_size[0];
    end_size = c.end_size[0];
    size = start_size;
    angle = c.initial_angle[0];
    start_rotation = c.start_rotation[0];
    end_rotation = c.end_rotation[0];
    life = c.life_time[0];
    // A life of 0 or less ends the particle at its first update.
    inverse_life = life > 0.0f ? 1.0f / life : 0.0f;
    remaining_life = life;
    position = {0, 0, 0};
    velocity = start_velocity;
    acceleration_velocity = start_acceleration;
    serial = 0;
}

void Particle::Spawn(const ParticleConfiguration& c, const Matrix4x4<float>& direction, const Vector3D<float>& at)
{
    const uint32_t f = c.flags;
    // The offset lies within half the size on either side, so the size is the box's full edge: 4
    // gives places from -2 to 2 around the emitter position.
    if (c.emitter_type == ParticleEmitter_Box) {
        position.x = (0.5f - RandomFraction()) * c.emitter_size.x + c.emitter_position.x;
        position.y = (0.5f - RandomFraction()) * c.emitter_size.y + c.emitter_position.y;
        position.z = (0.5f - RandomFraction()) * c.emitter_size.z + c.emitter_position.z;
    } else if (c.emitter_type == ParticleEmitter_Ellipsoid) {
        float x = 0.5f - RandomFraction();
        float y = 0.5f - RandomFraction();
        float z = 0.5f - RandomFraction();
        // Scaling the random vector to length 1 puts the particle on the ellipsoid's surface, not
        // inside it, and makes the emitter size a radius: 4 reaches out to 4, twice as far as the
        // box.
        float length = std::sqrt(x * x + y * y + z * z);
        // If all three draws hit the middle there is no direction to scale; the particle then
        // starts at the centre instead of dividing by zero.
        float inverse = length > 0.0f ? 1.0f / length : 0.0f;
        position.x = x * inverse * c.emitter_size.x + c.emitter_position.x;
        position.y = y * inverse * c.emitter_size.y + c.emitter_position.y;
        position.z = z * inverse * c.emitter_size.z + c.emitter_position.z;
    } else {
        // Points and any unknown emitter type start exactly at the emitter position.
        position = c.emitter_position;
    }

    // Each channel has its own draw, alpha included, so a range from red to blue can also give
    // purple, dark or lighter mixtures and not just blends along one line.
    for (int i = 0; i < 4; ++i) {
        float a = c.start_color[0][i] / 255.0f;
        start_color[i] = (f & ParticleFlag_StartColorRange) ? RandomBetween(a, c.start_color[1][i] / 255.0f) : a;
    }
    for (int i = 0; i < 4; ++i) {
        float a = c.end_color[0][i] / 255.0f;
        end_color[i] = (f & ParticleFlag_EndColorRange) ? RandomBetween(a, c.end_color[1][i] / 255.0f) : a;
    }
    start_acceleration = (f & ParticleFlag_StartAccelerationRange)
                             ? RandomBetween(c.start_acceleration[0], c.start_acceleration[1])
                             : c.start_acceleration[0];
    end_acceleration = (f & ParticleFlag_EndAccelerationRange)
                           ? RandomBetween(c.end_acceleration[0], c.end_acceleration[1])
                           : c.end_acceleration[0];
    start_velocity = (f & ParticleFlag_StartVelocityRange) ? RandomBetween(c.start_direction[0], c.start_direction[1])
                                                           : c.start_direction[0];
    end_velocity = (f & ParticleFlag_EndVelocityRange) ? RandomBetween(c.end_direction[0], c.end_direction[1])
                                                       : c.end_direction[0];
    start_size = (f & ParticleFlag_StartSizeRange) ? RandomBetween(c.start_size[0], c.start_size[1]) : c.start_size[0];
    end_size = (f & ParticleFlag_EndSizeRange) ? RandomBetween(c.end_size[0], c.end_size[1]) : c.end_size[0];
    angle = (f & ParticleFlag_AngleRange) ? RandomBetween(c.initial_angle[0], c.initial_angle[1]) : c.initial_angle[0];
    start_rotation = (f & ParticleFlag_StartRotationRange) ? RandomBetween(c.start_rotation[0], c.start_rotation[1])
                                                           : c.start_rotation[0];
    end_rotation = (f & ParticleFlag_EndRotationRange) ? RandomBetween(c.end_rotation[0], c.end_rotation[1])
                                                       : c.end_rotation[0];
    life = (f & ParticleFlag_LifeRange) ? RandomBetween(c.life_time[0], c.life_time[1]) : c.life_time[0];
    inverse_life = life > 0.0f ? 1.0f / life : 0.0f;
    remaining_life = life;

    // Particles outside local space get the effect's direction and place once, at birth, so
    // turning the effect later does not turn them. Those in local space stay as drawn here, and
    // ParticleEffect::Render transforms them each frame.
    if ((f & ParticleFlag_LocalSpace) == 0) {
        // Rotation comes before the shift, so the emitter's own offset turns with the effect.
        // Velocities and accelerations are directions and are only rotated.
        position = Rotate(direction, position);
        position.x += at.x;
        position.y += at.y;
        position.z += at.z;
        start_velocity = Rotate(direction, start_velocity);
        end_velocity = Rotate(direction, end_velocity);
        start_acceleration = Rotate(direction, start_acceleration);
        end_acceleration = Rotate(direction, end_acceleration);
    }
    // Copied only after the rotation above; taken earlier, the running velocity would still point
    // along the unrotated axes.
    velocity = start_velocity;
    acceleration_velocity = start_acceleration;
    size = start_size;
    for (int i = 0; i < 4; ++i)
        color[i] = start_color[i];
}

void Particle::Update(float dt, const ParticleConfiguration& c)
{
    const uint32_t f = c.flags;
    // The caller has already lowered remaining_life for this step. With a life of 2 and 0.5 left,
    // t is 0.25 and u 0.75, so a size going from 1 to 5 now stands at 4.
    const float t = remaining_life * inverse_life;  // 1 at birth, 0 at death
    const float u = 1.0f - t;
    if (f & ParticleFlag_SizeChanges)
        size = u * end_size + t * start_size;
    if (f & ParticleFlag_ColorChanges) {
        for (int i = 0; i < 4; ++i)
            color[i] = t * start_color[i] + u * end_color[i];
    } else {
        // The colour is set again even when it does not change, because the fade below multiplies
        // alpha in place; without this each frame's fade would pile on the last.
        for (int i = 0; i < 4; ++i)
            color[i] = start_color[i];
    }
    // The velocity is replaced, not added to. What acceleration has contributed is kept apart in
    // acceleration_velocity, so this assignment does not wipe it out.
    if (f & ParticleFlag_VelocityChanges)
        velocity = Lerp(end_velocity, start_velocity, t);
    if (f & ParticleFlag_Acceleration) {
        Vector3D<float> a = (f & ParticleFlag_AccelerationChanges) ? Lerp(end_acceleration, start_acceleration, t)
                                                                   : start_acceleration;
        // The speed gained is updated before the position uses it, so this step's acceleration
        // already affects this step's movement.
        acceleration_velocity.x += dt * a.x;
        acceleration_velocity.y += dt * a.y;
        acceleration_velocity.z += dt * a.z;
        position.x += dt * (acceleration_velocity.x + velocity.x);
        position.y += dt * (acceleration_velocity.y + velocity.y);
        position.z += dt * (acceleration_velocity.z + velocity.z);
    } else {
        position.x += dt * velocity.x;
        position.y += dt * velocity.y;
        position.z += dt * velocity.z;
    }
    // Angles are in degrees and rotation in degrees per second. The sum is not wrapped at 360,
    // since sine and cosine repeat by themselves.
    if (f & ParticleFlag_Rotation)
        angle += dt * ((f & ParticleFlag_RotationChanges) ? u * end_rotation + t * start_rotation : start_rotation);
    if (f & ParticleFlag_Fade) {
        float age = life - remaining_life;
        // The fade-in goes first, so in a short life where both overlap the fade-out waits until
        // it is over. With a fade-in of 0.05, an age of 0.01 leaves 0.2 of the alpha; with a
        // fade-out of 0.5, 0.1 seconds left do the same.
        if ((f & ParticleFlag_FadeIn) && age < c.fade_in_duration)
            color[3] *= age * c.inverse_fade_in;
        else if ((f & ParticleFlag_FadeOut) && remaining_life < c.fade_out_duration)
            color[3] *= remaining_life * c.inverse_fade_out;
    }
}

// --- emitters ---

ParticleEffect::ParticleEffect(ParticleEffect_Combi* owner) : owner(owner) {}

// Copies the settings but none of the particles. The original stays linked because Initialize
// looks at its texture, so it has to outlive every Initialize call of the copy.
ParticleEffect::ParticleEffect(const ParticleEffect& from, ParticleEffect_Combi* owner)
    : owner(owner), source(&from), config(from.config)
{
    // Run-time state starts empty.
    config.flags &= ~(ParticleFlag_Spawning | ParticleFlag_Active);
}

ParticleEffect::~ParticleEffect()
{
    UnInitialize();
}

// Returns the emitter to its empty state and gives back the texture reference taken by Initialize.
// The pointers are cleared, so calling it again, as Initialize and the destructor do, has no
// further effect.
void ParticleEffect::UnInitialize()
{
    delete[] particles;
    particles = nullptr;
    live_count = 0;
    config.flags &= ~(ParticleFlag_Spawning | ParticleFlag_Active);
    if (texture != nullptr)
        texture->Release();
    texture = nullptr;
}

// Starts from an empty state every time, so it can be repeated. On failure there are no particles
// and no active flag, and Update, Render, Restart and PlayAt then do nothing.
bool ParticleEffect::Initialize()
{
    UnInitialize();
    config.Optimize();
    // Optimize has to come first, as it sets the final limit. The nothrow form gives null when
    // memory runs out, which is reported as false rather than thrown.
    particles = new (std::nothrow) Particle[config.max_particles + 1];
    if (particles == nullptr)
        return false;
    for (uint32_t i = 0; i <= config.max_particles; ++i)
        particles[i].SetStaticValues(config);

    // A copy whose original already holds a texture uses that one and needs no catalogue request;
    // otherwise the file name's hash is looked up, with the dot given as the character to stop at.
    if (source != nullptr && source->texture != nullptr) {
        texture = source->texture;
    } else {
        uint32_t id = GenerateHashFromString_StopAtChar(config.texture_file_name.c_str(), 0, '.');
        texture = Resources::Access().Request<Texture2D>(id);
    }
    if (texture == nullptr) {
        delete[] particles;
        particles = nullptr;
        live_count = 0;
        return false;
    }
    // The reference is added on both paths, shared or requested, and matches the single Release in
    // UnInitialize.
    texture->AddRef();
    frame_counter = 0;
    spawn_counter = 0;
    spawn_accumulator = 0;
    live_count = 0;
    // A negative time stands for the delay still to wait: Update counts it up and spawns nothing
    // until it passes zero. The emitter is active at once, without a call to Play.
    elapsed_time = -config.emitter_delay;
    config.flags |= ParticleFlag_Active | ParticleFlag_Spawning;
    return true;
}

// Runs one step in a fixed order: age and remove, spawn, then move and colour what lives. New
// particles are thus moved in the step that creates them, but not aged.
unsigned int ParticleEffect::Update(float dt)
{
    uint32_t& flags = config.flags;
    if ((flags & ParticleFlag_Active) == 0 || particles == nullptr)
        return live_count;
    dt *= config.time_scale;
    // During the delay only the clock runs. The step that crosses zero goes on with its full dt:
    // from -0.01 with 0.05 the clock reads 0.04, yet 0.05 seconds' worth of particles is spawned.
    if (elapsed_time < 0.0f) {
        elapsed_time += dt;
        if (elapsed_time <= 0.0f)
            return live_count;
    } else {
        elapsed_time += dt;
    }
    if (live_count > config.max_particles)
        live_count = config.max_particles;

    // Counting down matters: the slot freed at i is filled with the last particle, which has
    // already been aged. Counting up, that particle would miss its ageing in this step.
    for (unsigned int i = live_count; i-- > 0;) {
        Particle& p = particles[i];
        p.remaining_life -= dt;
        if (p.remaining_life > 0.0f)
            continue;
        --live_count;
        // Ordered removal closes the gap and keeps the birth order: with 5 alive and slot 2 dying,
        // the 2 particles above it move down. The other way copies a single particle but mixes the
        // order. The bytewise move requires Particle to stay trivially copyable.
        if (flags & ParticleFlag_OrderedRemoval)
            std::memmove(&particles[i], &particles[i + 1], (live_count - i) * sizeof(Particle));
        else
            particles[i] = particles[live_count];
    }

    // Once spawning is off, the emitter stays active until its last particle dies; after that
    // Update and Render return at once.
    if ((flags & ParticleFlag_Spawning) == 0) {
        if (live_count == 0) {
            flags &= ~ParticleFlag_Active;
            return 0;
        }
    } else {
        // A life time of 0.01 or less means the emitter never stops by itself. The time counts
        // from the end of the delay, and the step that reaches the limit still spawns below.
        if (config.emitter_life_time > 0.01f && elapsed_time >= config.emitter_life_time)
            flags &= ~ParticleFlag_Spawning;
        // The fraction is carried over so that the rate holds at any frame time: 100 a second at
        // 0.016 gives 1.6, so one spawns now; the next step reaches 2.2 and spawns two.
        spawn_accumulator += dt * config.particles_per_second;
        // More than a full emitter cannot spawn in one update.
        float room = float(config.max_particles) + 1.0f;
        if (spawn_accumulator > room)
            spawn_accumulator = room;
        // A negative or NaN amount spawns nothing, and the cap above keeps the conversion to int
        // in range.
        int n = spawn_accumulator >= 1.0f ? int(spawn_accumulator) : 0;
        if (n > 0) {
            spawn_accumulator -= float(n);
            // With 98 alive, 5 due and a limit of 100, the excess is 3 and 2 are spawned. As
            // live_count never exceeds the limit here, the excess is at most n and the rest cannot
            // turn negative.
            int excess = int(live_count) + n - int(config.max_particles);
            if (excess > 0) {
                // The chosen particles are only marked; they are removed at the next update, so
                // the room they make helps later particles, not these. One may be picked twice, so
                // up to excess slots become free.
                if ((flags & ParticleFlag_MakeRoom) && live_count > 0) {
                    for (int k = 0; k < excess; ++k)
                        particles[BuiltInRandomGenerator.Rand() % live_count].remaining_life = 0.0f;
                }
                n -= excess;
            }
            const ParticleEffect_Combi* o = owner;
            for (int k = 0; k < n; ++k) {
                Particle& p = particles[live_count++];
                p.Spawn(config, o->spawn_direction, o->position);
                // Serials count up from 1 and stay with the particle when it changes slots, which
                // Render needs for a steady flicker.
                p.serial = ++spawn_counter;
            }
        }
    }

    // A newborn still has its whole life left here, so with a fade-in its alpha is 0 in its first
    // frame.
    for (unsigned int i = live_count; i-- > 0;)
        particles[i].Update(dt, config);
    return live_count;
}

// Writes this emitter's visible particles into the shared batch and draws them at once. The matrix
// is not used; the caller gets the blend mode back through blend, unless nothing is alive.
void ParticleEffect::Render(const Matrix4x4<float>&, int& blend)
{
    if ((config.flags & ParticleFlag_Active) == 0 || live_count == 0 || particles == nullptr)
        return;
    // Mode 0 adds the particles' light to the picture, 1 mixes them by alpha, and 2 draws them
    // opaque. Any other mode leaves the render state as the caller or the previous emitter set it.
    switch (config.blend_mode) {
    case 0:
        RAL::BlendFunc(RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_One);
        RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
        break;
    case 1:
        RAL::BlendFunc(RAL::BlendFactor_SrcAlpha, RAL::BlendFactor_OneMinusSrcAlpha);
        RAL::EnableRenderFlag(RAL::RenderFlag_Blend);
        break;
    case 2:
        RAL::DisableRenderFlag(RAL::RenderFlag_Blend);
        break;
    default:
        break;
    }
    blend = config.blend_mode;
    if (texture != nullptr)
        texture->Bind();

    ++frame_counter;
    const uint32_t mask = config.flicker;
    unsigned int room = particle_batch_squares - target_vertex_idx / 4;
    // Particles that do not fit into what is left of the batch are not drawn this frame.
    unsigned int n = live_count < room ? live_count : room;
    const bool local = (config.flags & ParticleFlag_LocalSpace) != 0;
    const Matrix4x4<float>& m = owner->spawn_direction;
    const Vector3D<float>& at = owner->position;
    unsigned char* out = target_vertex_array + size_t(target_vertex_idx) * vertex_stride;
    unsigned int squares = 0;
    // The highest slot is drawn first. With ordered removal that is the newest particle, so older
    // ones are painted over it.
    for (unsigned int i = n; i-- > 0;) {
        const Particle& p = particles[i];
        // A particle shows when its serial and the frame number agree in all mask bits. With mask
        // 1, serial 7 appears in odd frames only; with mask 3, each particle appears in one frame
        // of four.
        if (mask != 0 && (p.serial & mask) != (frame_counter & mask))
            continue;
        Vector3D<float> centre = p.position;
        // Applies the effect's direction and place as they are now, so particles in local space
        // follow the effect. The others received them in Spawn, and doing it again would count
        // them twice.
        if (local) {
            centre = Rotate(m, centre);
            centre.x += at.x;
            centre.y += at.y;
            centre.z += at.z;
        }
        float a = p.angle * 0.017453292f;
        float c = std::cos(a) * p.size;
        float s = std::sin(a) * p.size;
        // The corners of a square turned by the angle, clockwise when y points up, in the order
        // target_uv expects. Size is half the edge: size 2 at angle 0 gives (-2, 2), (-2, -2), (2,
        // 2), (2, -2).
        const float corner[8] = {s - c, s + c, -c - s, s - c, s + c, c - s, c - s, -s - c};
        const unsigned char rgba[4] = {ColorByte(p.color[0]), ColorByte(p.color[1]), ColorByte(p.color[2]),
                                       ColorByte(p.color[3])};
        out = WriteSquare(out, centre, corner, rgba);
        ++squares;
    }
    // Counts the squares written rather than n, because flicker may have skipped some; otherwise
    // old vertices would be drawn too.
    target_vertex_idx += 4 * squares;
    target_index_count += 6 * squares;
    // Drawn before the next emitter starts, as that one may bind another texture or blend mode.
    FlushParticles();
}

// Drops the living particles and begins again, delay included. PlayAt, in contrast, keeps them and
// skips the delay.
void ParticleEffect::Restart()
{
    if (particles == nullptr)
        return;
    frame_counter = 0;
    live_count = 0;
    spawn_counter = 0;
    spawn_accumulator = 0;
    config.flags |= ParticleFlag_Active | ParticleFlag_Spawning;
    elapsed_time = -config.emitter_delay;
}

void ParticleEffect::PlayAt()
{
    if (particles == nullptr)
        return;
    frame_counter = 0;
    spawn_counter = 0;
    config.flags |= ParticleFlag_Active | ParticleFlag_Spawning;
    // A full particle is already due, so the next update spawns at least one if there is room,
    // however short the step. The clock is set to match: at 20 a second it starts at 0.05.
    spawn_accumulator = 1.0f;
    elapsed_time = config.particles_per_second > 0.0f ? 1.0f / config.particles_per_second : 0.0f;
}

// Switching off lets the living particles finish. Switching on must also set the active flag,
// which Update clears when the last one dies. The clock is not reset, so an emitter past its life
// time stops again at its next update.
void ParticleEffect::ActivateSpawn(bool on)
{
    if (!on)
        config.flags &= ~ParticleFlag_Spawning;
    else if (particles != nullptr)
        config.flags |= ParticleFlag_Active | ParticleFlag_Spawning;
}

void ParticleEffect::MoveDif(const Vector3D<float>& d)
{
    // Render adds the effect's position to local particles every frame, so shifting them here as
    // well would move them twice as far.
    if (config.flags & ParticleFlag_LocalSpace)
        return;
    for (unsigned int i = 0; i < live_count; ++i) {
        particles[i].position.x += d.x;
        particles[i].position.y += d.y;
        particles[i].position.z += d.z;
    }
}

// --- combined effects ---

ParticleEffect_Combi::ParticleEffect_Combi(const char* file, unsigned int user_value) : user_value(user_value)
{
    MakeSharedBuffers();
    SetIdentity(spawn_direction);
    if (file != nullptr)
        Load(file);
}

// Copies the settings and emitters but leaves the user value at 0 and the parser state fresh.
// Nothing is playable until Initialize, and until then the original must stay alive, since the
// copied emitters point to its emitters. An emitter the list refuses is deleted at once.
ParticleEffect_Combi::ParticleEffect_Combi(const ParticleEffect_Combi& from)
    : SimpleXML(), time_scale(from.time_scale), emitter_offset(from.emitter_offset), user_value(0)
{
    MakeSharedBuffers();
    SetIdentity(spawn_direction);
    for (const ParticleEffect* e : from.emitters) {
        ParticleEffect* copy = new ParticleEffect(*e, this);
        if (emitters.Add(copy) == 0)
            delete copy;
    }
}

ParticleEffect_Combi::~ParticleEffect_Combi()
{
    emitters.Clear();
}

// A null path or unreadable file gives 0 and leaves the present emitters alone.
int ParticleEffect_Combi::Load(const char* path)
{
    TString text;
    if (path == nullptr || !text.LoadFromFile(path))
        return 0;
    return LoadFromString(text);
}

// Emitters are added to those already in the list, not put in their place. Preprocessing works on
// a copy because the caller's text is constant.
int ParticleEffect_Combi::LoadFromString(const TString& text)
{
    reading = nullptr;
    skipping_emitter = false;
    TString copy(text);
    PreprocessString(copy);
    int result = Parse(copy.c_str()) ? 1 : 0;
    Free();
    // A text that breaks off inside a sub_fx would otherwise leave this pointing at its emitter.
    reading = nullptr;
    skipping_emitter = false;
    return result;
}

bool ParticleEffect_Combi::DoStartElement(const TString& name, const StringPairs& attributes)
{
    const uint32_t hash = GenerateHashFromString(name.c_str());
    const TString& value = attributes.ValueByNameI("value");
    // Tags of a skipped emitter must end here: with no emitter being read they would reach the
    // effect's own switch, where an emitter_position, for one, would move the emitters that
    // follow.
    if (CheckForOSTagStart(hash, value) || !ConditionHolds() || skipping_emitter)
        return true;

    // The same tag can mean two things: anim_speed and emitter_position outside a sub_fx apply to
    // the effect, inside one to that emitter. A sub_fx nested in another is ignored.
    if (reading == nullptr) {
        switch (hash) {
        case GenerateHashFromString("sub_fx"): {
            ParticleEffect* e = new ParticleEffect(this);
            // An emitter the list cannot take is skipped to its end.
            if (emitters.Add(e) == 0) {
                delete e;
                e = nullptr;
                skipping_emitter = true;
            }
            reading = e;
            break;
        }
        case GenerateHashFromString("scale_all"): {
            float f = ReadFloat(value);
            // Only emitters already in the list are changed, so the place in the text matters: a
            // sub_fx after this tag keeps its own scale. The two axis tags work the same way.
            for (ParticleEffect* e : emitters)
                e->config.Scale(f);
            break;
        }
        case GenerateHashFromString("scale_axis"): {
            // A negative axis is passed on as 3, which ScaleAxis and SwapAxis ignore.
            long axis = ReadInteger(value);
            float f = ReadFloat(attributes.ValueByNameI("value2"));
            for (ParticleEffect* e : emitters)
                e->config.ScaleAxis(axis < 0 ? 3u : unsigned(axis), f);
            break;
        }
        case GenerateHashFromString("swap_axis"): {
            long a = ReadInteger(value);
            long b = ReadInteger(attributes.ValueByNameI("value2"));
            for (ParticleEffect* e : emitters)
                e->config.SwapAxis(a < 0 ? 3u : unsigned(a), b < 0 ? 3u : unsigned(b));
            break;
        }
        case GenerateHashFromString("anim_speed"):
            // Given in percent: 150 runs the effect at 1.5 times the speed.
            time_scale = ReadFloat(value) / 100.0f;
            break;
        case GenerateHashFromString("emitter_position"):
            // Kept until a sub_fx ends and then added to its position; emitters that ended earlier
            // are not moved.
            ReadVector(value, emitter_offset);
            break;
        default:
            break;
        }
        return true;
    }

    ParticleConfiguration& c = reading->config;
    switch (hash) {
    case GenerateHashFromString("max_particles"): {
        long n = ReadInteger(value);
        // Held between 0 and particle_max_count, so that -5 becomes 0; Optimize may lower it
        // further from the rate and life.
        c.max_particles = n < 0 ? 0u : n > long(particle_max_count) ? particle_max_count : uint32_t(n);
        break;
    }
    case GenerateHashFromString("priority"):
        c.priority = int32_t(ReadInteger(value));
        break;
    case GenerateHashFromString("emitter_type"):
        c.emitter_type = int32_t(ReadInteger(value));
        break;
    case GenerateHashFromString("blend_mode"):
        c.blend_mode = int32_t(ReadInteger(value));
        break;
    case GenerateHashFromString("flicker"):
        c.flicker = uint32_t(ReadInteger(value));
        break;
    case GenerateHashFromString("emitter_particles_per_second"):
        // Read as a whole number, so "12.5" means 12 a second.
        c.particles_per_second = float(ReadInteger(value));
        break;
    case GenerateHashFromString("anim_speed"):
        c.time_scale = ReadFloat(value) / 100.0f;
        break;
    case GenerateHashFromString("emitter_delay"):
        c.emitter_delay = ReadFloat(value);
        break;
    case GenerateHashFromString("emitter_life_time"):
        c.emitter_life_time = ReadFloat(value);
        break;
    case GenerateHashFromString("fade_in_duration"):
        c.fade_in_duration = ReadFloat(value);
        break;
    case GenerateHashFromString("fade_out_duration"):
        c.fade_out_duration = ReadFloat(value);
        break;
    case GenerateHashFromString("life_time"):
        ReadRange(attributes, c.life_time);
        break;
    case GenerateHashFromString("start_size"):
        ReadRange(attributes, c.start_size);
        break;
    case GenerateHashFromString("end_size"):
        ReadRange(attributes, c.end_size);
        break;
    case GenerateHashFromString("initial_angle"):
        ReadRange(attributes, c.initial_angle);
        break;
    case GenerateHashFromString("start_speed"):
        ReadRange(attributes, c.start_speed);
        break;
    case GenerateHashFromString("end_speed"):
        ReadRange(attributes, c.end_speed);
        break;
    case GenerateHashFromString("start_rotation"):
        ReadRange(attributes, c.start_rotation);
        break;
    case GenerateHashFromString("end_rotation"):
        ReadRange(attributes, c.end_rotation);
        break;
    case GenerateHashFromString("emitter_position"):
        ReadVector(value, c.emitter_position);
        break;
    case GenerateHashFromString("emitter_size"):
        ReadVector(value, c.emitter_size);
        break;
    case GenerateHashFromString("emitter_direction"):
        ReadVector(value, c.emitter_direction);
        break;
    case GenerateHashFromString("start_direction"):
        ReadVector(value, c.start_direction[0]);
        // If the second text holds no numbers, the second limit keeps its default instead of
        // following the first. A first direction of 0,2,0 then ranges towards the default 0,1,0.
        ReadVector(attributes.ValueByNameI("value2"), c.start_direction[1]);
        break;
    case GenerateHashFromString("end_direction"):
        ReadVector(value, c.end_direction[0]);
        ReadVector(attributes.ValueByNameI("value2"), c.end_direction[1]);
        break;
    case GenerateHashFromString("start_acceleration"):
        ReadVector(value, c.start_acceleration[0]);
        ReadVector(attributes.ValueByNameI("value2"), c.start_acceleration[1]);
        break;
    case GenerateHashFromString("end_acceleration"):
        ReadVector(value, c.end_acceleration[0]);
        ReadVector(attributes.ValueByNameI("value2"), c.end_acceleration[1]);
        break;
    case GenerateHashFromString("start_color"):
        ReadColor(value, c.start_color[0]);
        ReadColor(attributes.ValueByNameI("value2"), c.start_color[1]);
        break;
    case GenerateHashFromString("end_color"):
        ReadColor(value, c.end_color[0]);
        ReadColor(attributes.ValueByNameI("value2"), c.end_color[1]);
        break;
    case GenerateHashFromString("texture_file_name"):
        c.texture_file_name.Set(value);
        break;
    case GenerateHashFromString("ordered_removal"):
        // The tag's presence alone sets the flag; its value is not looked at. The same goes for
        // the next two tags.
        c.flags |= ParticleFlag_OrderedRemoval;
        break;
    case GenerateHashFromString("make_room"):
        c.flags |= ParticleFlag_MakeRoom;
        break;
    case GenerateHashFromString("local_space"):
        c.flags |= ParticleFlag_LocalSpace;
        break;
    default:
        break;
    }
    return true;
}

bool ParticleEffect_Combi::DoEndElement(const TString& name)
{
    const uint32_t hash = GenerateHashFromString(name.c_str());
    // The closing tag is offered to the condition handling before the condition is tested, so that
    // a section that does not apply can still be closed.
    if (CheckForOSTagEnd(hash) || !ConditionHolds())
        return true;
    if (hash == GenerateHashFromString("sub_fx") && skipping_emitter) {
        skipping_emitter = false;
        return true;
    }
    if (hash == GenerateHashFromString("sub_fx") && reading != nullptr) {
        // Added at the end of the emitter, because its own emitter_position tag may come anywhere
        // inside and would overwrite an earlier sum. Offset 0,10,0 and position 1,2,0 give 1,12,0.
        reading->config.emitter_position.x += emitter_offset.x;
        reading->config.emitter_position.y += emitter_offset.y;
        reading->config.emitter_position.z += emitter_offset.z;
        reading = nullptr;
    }
    return true;
}

bool ParticleEffect_Combi::Initialize()
{
    // Starts at -1 for no emitter yet; equal modes keep their number, and differing ones end as 3.
    // Position and direction are reset too, so placing the effect comes after Initialize.
    blend_mode = -1;
    SetIdentity(spawn_direction);
    position = {0, 0, 0};
    live_total = 0;
    total_max_particles = 0;
    bool result = true;
    for (ParticleEffect* e : emitters) {
        if (blend_mode == -1)
            blend_mode = e->config.blend_mode;
        else if (blend_mode != e->config.blend_mode)
            blend_mode = 3;
        // One failing emitter does not stop the others; the effect can still play with those that
        // worked. The limit is added afterwards, when Optimize has settled it.
        if (!e->Initialize())
            result = false;
        total_max_particles += e->config.max_particles;
    }
    return result;
}

void ParticleEffect_Combi::UnInitialize()
{
    for (ParticleEffect* e : emitters)
        e->UnInitialize();
}

void ParticleEffect_Combi::Play()
{
    for (ParticleEffect* e : emitters)
        e->PlayAt();
}

void ParticleEffect_Combi::PlayAt(const Vector3D<float>& at)
{
    position = at;
    // Clears a direction left over from an earlier directed play.
    SetIdentity(spawn_direction);
    Play();
}

void ParticleEffect_Combi::PlayAt(const Vector3D<float>& at, const Vector3D<float>& d)
{
    // Builds a rotation that turns the effect's +z axis onto d, which must have length 1 for the
    // result to be a pure rotation. For d = (1, 0, 0) the old z axis points along x, y stays up
    // and the old x axis points along -z.
    position = at;
    float h = std::sqrt(d.x * d.x + d.z * d.z);
    float* m = spawn_direction.m;
    // Near the vertical h approaches zero and the divisions below would blow up.
    if (h > 1e-6f) {
        m[0] = d.z / h, m[1] = 0, m[2] = -d.x / h;
        m[4] = -d.x * d.y / h, m[5] = h, m[6] = -d.z * d.y / h;
    } else {
        // Straight up or down: the limit of the above seen from +z.
        m[0] = 1, m[1] = 0, m[2] = 0;
        m[4] = 0, m[5] = 0, m[6] = -d.y;
    }
    m[8] = d.x, m[9] = d.y, m[10] = d.z;
    m[3] = m[7] = m[11] = 0;
    m[12] = m[13] = m[14] = 0;
    m[15] = 1;
    Play();
}

void ParticleEffect_Combi::Restart()
{
    for (ParticleEffect* e : emitters)
        e->Restart();
}

void ParticleEffect_Combi::ActivateSpawn(bool on)
{
    for (ParticleEffect* e : emitters)
        e->ActivateSpawn(on);
}

void ParticleEffect_Combi::MoveTo(const Vector3D<float>& at)
{
    // Measured against the old position, so it has to be taken before the new one is stored.
    // Living particles are carried along, whereas PlayAt leaves earlier ones where they are.
    Vector3D<float> d = {at.x - position.x, at.y - position.y, at.z - position.z};
    for (ParticleEffect* e : emitters)
        e->MoveDif(d);
    position = at;
}

void ParticleEffect_Combi::SetSpawnDirectionMatrix(const Matrix4x4<float>& m)
{
    spawn_direction = m;
}

void ParticleEffect_Combi::SetDepthRange(float near_plane, float far_plane)
{
    // A far plane above 1.1 acts as the off switch; the stored planes then keep their old values.
    if (far_plane > 1.1f) {
        depth_range_enabled = false;
        return;
    }
    depth_range_enabled = true;
    depth_near = near_plane;
    depth_far = far_plane;
}

unsigned int ParticleEffect_Combi::Update(float dt)
{
    // Allows one more drawing. The effect's time scale multiplies with the emitter's own: 0.5 here
    // and 2 there give normal speed.
    drawn = false;
    live_total = 0;
    for (ParticleEffect* e : emitters)
        live_total += e->Update(dt * time_scale);
    return live_total;
}

void ParticleEffect_Combi::Render()
{
    const bool culling = (RAL::enabled_render_flags & (1u << RAL::RenderFlag_CullFace)) != 0;
    RAL::DisableRenderFlag(RAL::RenderFlag_CullFace);
    RAL::EnableRenderFlag(RAL::RenderFlag_Texture2D);
    RAL::DisableRenderFlag(RAL::RenderFlag_Lighting);
    // The squares are still tested against the depth of the scene but do not write their own, so
    // they cannot hide one another where they overlap.
    RAL::DepthMask(false);
    RAL::ShadeModel(RAL::ShadeModel_Flat);
    Matrix4x4<float> identity;
    SetIdentity(identity);
    int blend = 0;
    Render(identity, blend);
    RAL::DepthMask(true);
    // Face culling goes back to what it was: the caller's models may want it
    // off.
    RAL::SetRenderFlag(RAL::RenderFlag_CullFace, culling);
}

void ParticleEffect_Combi::Render(const Matrix4x4<float>& matrix, int& blend)
{
    // Draws at most once per Update, so a second call in the same frame changes neither the
    // picture nor the frame counter that flicker uses.
    if (drawn)
        return;
    drawn = true;
    for (ParticleEffect* e : emitters) {
        // Empties the batch without drawing it, so squares queued with DrawParticle need a
        // FlushParticles before this.
        target_vertex_idx = 0;
        target_index_count = 0;
        e->Render(matrix, blend);
    }
}

// Only queues the square; nothing is drawn until the batch is full or FlushParticles is called.
// Squares in one batch share the texture and blend mode set at that moment, so flush before
// changing either. Size is half the edge.
void DrawParticle(const Vector3D<float>& at, float size, const Vector4D<float>& color)
{
    MakeSharedBuffers();
    if (target_vertex_idx + 4 > particle_batch_squares * 4)
        FlushParticles();
    const float corner[8] = {-size, size, -size, -size, size, size, size, -size};
    const unsigned char rgba[4] = {ColorByte(color.x), ColorByte(color.y), ColorByte(color.z), ColorByte(color.w)};
    WriteSquare(target_vertex_array + size_t(target_vertex_idx) * vertex_stride, at, corner, rgba);
    target_vertex_idx += 4;
    target_index_count += 6;
}

// The index pattern begins at square 0, so a batch must always fill the vertex array from its
// start. The counters are reset for that reason, and with an empty batch the render state is left
// untouched.
void FlushParticles()
{
    if (target_index_count != 0) {
        RAL::EnableArray(RAL::VertexElement_Color);
        RAL::EnableArray(RAL::VertexElement_TexCoord);
        RAL::DisableArray(RAL::VertexElement_Normal);
        RAL::VertexPointer(3, RAL::AttribType_Float, vertex_stride, target_vertex_array);
        RAL::ColorPointer(4, RAL::AttribType_UnsignedByte, vertex_stride, target_vertex_array + 12);
        RAL::TexCoordPointer(2, RAL::AttribType_Float, vertex_stride, target_vertex_array + 16);
        RAL::DrawIndices(RAL::VertexMode_Triangles, target_index_count, RAL::AttribType_UnsignedShort,
                         target_index_array);
    }
    target_vertex_idx = 0;
    target_index_count = 0;
}

}  // namespace QM
