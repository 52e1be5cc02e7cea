#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/QM2String.h"
#include "engine/core/SimpleXML.h"
#include "engine/core/StringPairs.h"
#include "engine/core/Vector.h"

// Particle effects: a combined effect (ParticleEffect_Combi) is a list of
// emitters read from an XML file; each emitter (ParticleEffect) spawns, moves,
// ages and draws its particles as textured, coloured, rotated squares.
//
// File format: elements inside the root, each emitter in a "sub_fx" element:
//   <fx>
//     <anim_speed value="100"/>            time scale in percent
//     <emitter_position value="1,0,0"/>    offset of the emitters that follow
//     <sub_fx>
//       <texture_file_name value="spark.png"/>
//       <emitter_particles_per_second value="50"/>
//       <life_time value="0.5" value2="1.5"/>    a range: random between them
//       <start_color value="#ff8000ff" value2="#ffff00ff"/>
//       <ordered_removal/> <make_room/> <local_space/>   flags: words of our own
//     </sub_fx>
//     <scale_all value="2"/>               acts on the emitters read so far
//   </fx>
// Element names are case-sensitive, attribute names are not.

namespace QM {

class Texture2D;

// Bits of ParticleConfiguration::flags. The file sets 2, 4 and 8; playback
// sets 16 and 32; Optimize derives the rest.
enum ParticleFlag : uint32_t {
    ParticleFlag_OrderedRemoval = 1u << 1,  // survivors keep their order
    ParticleFlag_MakeRoom = 1u << 2,        // a full emitter ends random particles
    ParticleFlag_LocalSpace = 1u << 3,      // particles follow the emitter
    ParticleFlag_Spawning = 1u << 4,
    ParticleFlag_Active = 1u << 5,
    ParticleFlag_StartColorRange = 1u << 6,
    ParticleFlag_EndColorRange = 1u << 7,
    ParticleFlag_StartAccelerationRange = 1u << 8,
    ParticleFlag_EndAccelerationRange = 1u << 9,
    ParticleFlag_StartVelocityRange = 1u << 10,
    ParticleFlag_EndVelocityRange = 1u << 11,
    ParticleFlag_StartSizeRange = 1u << 12,
    ParticleFlag_EndSizeRange = 1u << 13,
    ParticleFlag_StartRotationRange = 1u << 14,
    ParticleFlag_EndRotationRange = 1u << 15,
    ParticleFlag_AngleRange = 1u << 16,
    ParticleFlag_LifeRange = 1u << 17,
    ParticleFlag_ChangesOverLife = 1u << 18,
    ParticleFlag_ColorChanges = 1u << 19,
    ParticleFlag_AccelerationChanges = 1u << 20,
    ParticleFlag_VelocityChanges = 1u << 21,
    ParticleFlag_SizeChanges = 1u << 22,
    ParticleFlag_RotationChanges = 1u << 23,
    ParticleFlag_Acceleration = 1u << 24,
    ParticleFlag_Rotation = 1u << 25,
    ParticleFlag_FadeIn = 1u << 26,
    ParticleFlag_FadeOut = 1u << 27,
    ParticleFlag_Fade = 1u << 28,
};

// The most particles one emitter keeps, whatever its file says.
inline constexpr uint32_t particle_max_count = 65536;
// Squares the shared drawing buffers hold; one emitter draws at most these.
inline constexpr uint32_t particle_batch_squares = 8192;

enum ParticleEmitterType : int32_t {
    ParticleEmitter_Box = 0,
    ParticleEmitter_Ellipsoid = 1,  // on the surface
    ParticleEmitter_Point = 2,      // and every other value
};

// One emitter's description; a range is the pair (first, second).
struct ParticleConfiguration {
    ParticleConfiguration();

    // Editing, as the file's scale_all, scale_axis and swap_axis do it.
    // Axes are 0 x, 1 y, 2 z; others change nothing.
    void Scale(float factor);
    void ScaleAxis(unsigned int axis, float factor);
    void SwapAxis(unsigned int a, unsigned int b);

    // Derives the flag bits and the inverse fades, turns the directions into
    // velocities, bounds the particle count and raises the alphas of a
    // flickering emitter. Only the first call adjusts values.
    void Optimize();

    uint32_t max_particles;
    int32_t priority;
    float time_scale;
    uint32_t flags;
    float particles_per_second;
    float emitter_delay;
    float emitter_life_time;  // seconds; 0 no limit
    int32_t emitter_type;
    Vector3D<float> emitter_position;
    Vector3D<float> emitter_size;
    Vector3D<float> emitter_direction;
    float life_time[2];
    float fade_in_duration;
    float fade_out_duration;
    float start_size[2];
    float end_size[2];
    float initial_angle[2];  // degrees
    Vector3D<float> start_direction[2];
    Vector3D<float> end_direction[2];
    Vector3D<float> start_acceleration[2];
    Vector3D<float> end_acceleration[2];
    float start_speed[2];
    float end_speed[2];
    float start_rotation[2];  // degrees per second
    float end_rotation[2];
    int32_t blend_mode;  // 0 additive, 1 alpha, 2 opaque, others leave the state
    TString texture_file_name;
    unsigned char start_color[2][4];  // red, green, blue, alpha
    unsigned char end_color[2][4];
    uint32_t flicker;  // draw mask: a particle shows when its serial matches the frame
    float inverse_fade_in;
    float inverse_fade_out;
    bool optimized;
};

struct Particle {
    // The configuration's first values (velocities after Optimize).
    void SetStaticValues(const ParticleConfiguration& config);
    void Spawn(const ParticleConfiguration& config, const Matrix4x4<float>& direction,
               const Vector3D<float>& position);
    void Update(float dt, const ParticleConfiguration& config);

    Vector3D<float> position;
    float color[4];
    Vector3D<float> velocity;
    Vector3D<float> acceleration_velocity;
    float size;  // half the edge of the square
    float angle;  // degrees
    float remaining_life;
    float life;
    float inverse_life;
    float start_color[4];
    float end_color[4];
    Vector3D<float> start_velocity;
    Vector3D<float> end_velocity;
    Vector3D<float> start_acceleration;
    Vector3D<float> end_acceleration;
    float start_size;
    float end_size;
    float start_rotation;
    float end_rotation;
    uint32_t serial;
};

class ParticleEffect_Combi;

class ParticleEffect {
public:
    explicit ParticleEffect(ParticleEffect_Combi* owner);
    // Shares the source's texture; the source must outlive this copy's
    // Initialize.
    ParticleEffect(const ParticleEffect& source, ParticleEffect_Combi* owner);
    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;
    ~ParticleEffect();

    // True when the emitter has its texture; it then waits for its delay.
    bool Initialize();
    void UnInitialize();
    // Returns the live count.
    unsigned int Update(float dt);
    // The matrix is not consulted; blend receives the emitter's blend mode.
    void Render(const Matrix4x4<float>& matrix, int& blend);

    void Restart();
    void PlayAt();
    void ActivateSpawn(bool on);
    void MoveDif(const Vector3D<float>& offset);

    Particle* particles = nullptr;  // max_particles + 1 records
    unsigned int live_count = 0;
    float spawn_accumulator = 0;
    float elapsed_time = 0;  // negative while the delay runs
    uint32_t spawn_counter = 0;
    uint32_t frame_counter = 0;
    Texture2D* texture = nullptr;
    ParticleEffect_Combi* owner;
    const ParticleEffect* source = nullptr;
    ParticleConfiguration config;
};

class ParticleEffect_Combi : public SimpleXML {
public:
    // Loads the file when a name is given.
    explicit ParticleEffect_Combi(const char* file = nullptr, unsigned int user_value = 0);
    // An independent copy for playback beside the source; it must be
    // initialised itself.
    ParticleEffect_Combi(const ParticleEffect_Combi& source);
    ParticleEffect_Combi& operator=(const ParticleEffect_Combi&) = delete;
    ~ParticleEffect_Combi() override;

    // 0 when the file cannot be read; otherwise what the XML reader reports.
    int Load(const char* path);
    // Preprocesses and reads the text; the emitters are appended.
    int LoadFromString(const TString& text);

    bool DoStartElement(const TString& name, const StringPairs& attributes) override;
    bool DoEndElement(const TString& name) override;

    // True only when every emitter found its texture.
    bool Initialize();
    void UnInitialize();
    void Play();
    void PlayAt(const Vector3D<float>& at);
    void PlayAt(const Vector3D<float>& at, const Vector3D<float>& direction);
    void Restart();
    void ActivateSpawn(bool on);
    void MoveTo(const Vector3D<float>& at);
    void SetSpawnDirectionMatrix(const Matrix4x4<float>& m);
    void SetDepthRange(float near_plane, float far_plane);
    // Returns the live total.
    unsigned int Update(float dt);
    // Sets the particle drawing state, draws, and puts the depth writes and
    // face culling back.
    void Render();
    // Draws once per Update, without touching the state.
    void Render(const Matrix4x4<float>& matrix, int& blend);

    Array<ParticleEffect*, DeletePolicy_Delete> emitters;
    float time_scale = 1.0f;
    ParticleEffect* reading = nullptr;
    // Inside a sub_fx whose emitter the list could not take: its elements
    // are skipped, so that they change nothing of the combined effect.
    bool skipping_emitter = false;
    Vector3D<float> emitter_offset = {0, 0, 0};
    int blend_mode = -1;  // common blend mode of the emitters, 3 when they differ
    Vector3D<float> position = {0, 0, 0};
    Matrix4x4<float> spawn_direction;  // only the upper-left 3 x 3 is used
    uint32_t total_max_particles = 0;
    bool depth_range_enabled = false;
    float depth_near = 0.0f;
    float depth_far = 1.0f;
    bool drawn = false;
    uint32_t live_total = 0;
    unsigned int user_value;
};

// Shared drawing buffers: per vertex 3 floats position, 4 bytes colour, 2
// floats texture coordinate (24 bytes); square q uses the indices 4q, 4q+1,
// 4q+2, 4q+2, 4q+1, 4q+3.
extern unsigned char target_vertex_array[particle_batch_squares * 4 * 24];
extern unsigned short target_index_array[particle_batch_squares * 6];
extern unsigned int target_vertex_idx;
extern unsigned int target_index_count;
extern const float target_uv[8];

// One unrotated square into the shared buffers; draws what they hold first
// when they are full.
void DrawParticle(const Vector3D<float>& at, float size, const Vector4D<float>& color);
// Draws what the shared buffers hold and empties them.
void FlushParticles();

}  // namespace QM
