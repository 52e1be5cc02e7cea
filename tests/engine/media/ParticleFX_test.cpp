/*
 * Follows particle effects from their XML description to the vertices they draw. The ParticleFile
 * tests look at parsed values only, while the Particles fixture installs a texture, seeds the
 * random generator and initialises effects, because Initialize turns the parsed values into the
 * ones the simulation runs on. Time advances only through the deltas passed to Update, so ages,
 * positions and counts can be worked out by hand. Drawing writes to the global vertex buffer and
 * render state, so vertices must be read before the next draw.
 */
#include "engine/media/ParticleFX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/media/RAL.h"
#include "engine/media/Texture.h"
#include "tests/support/FailingRealloc.h"
#include "tests/support/Picture.h"
#include "tests/support/TestSupport.h"

namespace RAL = QM::RAL;
using QM::ParticleEffect;
using QM::ParticleEffect_Combi;

namespace {

// The catalogue holds one texture, "spark", for every test of this file.
void InstallSpark()
{
    static bool l_done = false;
    if (l_done)
        return;
    // Set before the work is done, so a failed installation is reported once and not tried again
    // by later tests.
    l_done = true;
    // Static, so the object outlives this call; the path handed to the catalogue lies inside this
    // directory.
    static zeph_test::TempDir l_dir;
    zeph_test::Picture picture;
    picture.width = 4;
    picture.height = 4;
    picture.pixels.assign(16, 0xFFFFFFFFu);
    // The ASSERT macros return from the enclosing function without a value, which is why this
    // helper has to return void.
    ASSERT_TRUE(zeph_test::WritePNG(l_dir / "spark.png", picture, true));
    QM::RegisterTextureResources();
    ASSERT_TRUE(QM::Resources::Access().InstallExternalResource("spark", (l_dir / "spark.png").c_str(),
                                                                 QM::ResourceType_Texture2D));
}

// A combined effect from the elements of one emitter, with the spark texture.
std::string Emitter(const std::string& elements)
{
    // The file name carries an extension although the resource is installed as plain "spark".
    // Effect expects Initialize to find it, and DirectionAndMoving expects the same of the name
    // without the extension.
    return "<fx><sub_fx><texture_file_name value=\"spark.png\"/>" + elements + "</sub_fx></fx>";
}

class Particles : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallSpark();
        // Reseeding for each test makes its random draws independent of which tests ran before it.
        QM::BuiltInRandomGenerator.Seed(7);
    }

    // Reads and initialises an effect; the effect lives as long as the test.
    ParticleEffect_Combi& Effect(const std::string& text)
    {
        // The vector holds pointers, so the references returned earlier stay valid when it grows;
        // several tests keep two effects at once.
        effects.emplace_back(new ParticleEffect_Combi());
        ParticleEffect_Combi& fx = *effects.back();
        // EXPECT and not ASSERT, because a function that returns a reference cannot use the ASSERT
        // macros.
        EXPECT_EQ(fx.LoadFromString(QM::TString(text.c_str())), 1);
        EXPECT_TRUE(fx.Initialize());
        return fx;
    }

    std::vector<std::unique_ptr<ParticleEffect_Combi>> effects;
};

// Parses without initialising, so the caller sees the values as read. The result of the load is
// dropped because malformed text is also passed in here.
std::unique_ptr<ParticleEffect_Combi> Read(const char* text)
{
    auto fx = std::make_unique<ParticleEffect_Combi>();
    fx->LoadFromString(QM::TString(text));
    return fx;
}

struct Vertex {
    float x, y, z;
    unsigned char rgba[4];
    float u, v;
};

// Unpacks vertex i from its 24 bytes: position at offset 0, colour at 12, texture coordinates at
// 16. A square takes four vertices in a row, so square n starts at vertex 4n.
Vertex VertexAt(unsigned int i)
{
    Vertex v;
    const unsigned char* p = QM::target_vertex_array + 24 * i;
    std::memcpy(&v.x, p, 12);
    std::memcpy(v.rgba, p + 12, 4);
    std::memcpy(&v.u, p + 16, 8);
    return v;
}

// Squares written by the last draw: the buffer is poisoned before it, and
// no written position is all ones (a NaN).
unsigned int SquaresDrawn(ParticleEffect_Combi& fx)
{
    // Render draws only once per update, so an Update, or clearing the drawn flag, must come
    // before this helper; otherwise the poison stays and the count is 0.
    std::memset(QM::target_vertex_array, 0xFF, sizeof(QM::target_vertex_array));
    fx.Render();
    static const unsigned char l_poison[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    unsigned int n = 0;
    // 96 bytes are four vertices of 24, and the four bytes compared are the x of a square's first
    // corner. The limit keeps the scan within one batch.
    while (n < QM::particle_batch_squares && std::memcmp(QM::target_vertex_array + 96 * n, l_poison, 4) != 0)
        ++n;
    return n;
}

}  // namespace

TEST(ParticleFile, ValuesAndDefaults)
{
    std::unique_ptr<ParticleEffect_Combi> owner = Read(
        "<fx><anim_speed value=\"50\"/><emitter_position value=\"1,0,0\"/>"
        "<start_size value=\"3\"/>"  // outside any emitter: ignored
        "<sub_fx><start_size value=\"4\"/><start_color value=\"#FF8000\"/><end_color/>"
        "<emitter_size value=\"5,6\"/><emitter_position value=\"0,2,0\"/><anim_speed value=\"50\"/>"
        "<max_particles value=\"4294967296\"/><ordered_removal/><make_room/><local_space/>"
        "<life_time value=\"0.5\" VALUE2=\"1.5\"/><flicker value=\"1\"/></sub_fx>"
        "<sub_fx><emitter_particles_per_second value=\"12\"/></sub_fx></fx>");
    ParticleEffect_Combi& fx = *owner;
    // The value is a percentage: 50 becomes the factor 0.5.
    EXPECT_FLOAT_EQ(fx.time_scale, 0.5f);
    ASSERT_EQ(fx.emitters.Count(), 2u);
    const QM::ParticleConfiguration& c = fx.emitters[0]->config;
    EXPECT_FLOAT_EQ(c.start_size[0], 4.0f);
    // With no value2 given, the second number is expected to be 0, not a copy of the first.
    EXPECT_FLOAT_EQ(c.start_size[1], 0.0f);
    // Six hex digits carry no alpha, so it is filled in as 255.
    EXPECT_EQ(std::vector<int>(c.start_color[0], c.start_color[0] + 4), (std::vector<int>{255, 128, 0, 255}));
    // A colour element without a value reads as opaque white. Leaving the element out is
    // different: the second emitter keeps the default end alpha of 0.
    EXPECT_EQ(std::vector<int>(c.end_color[0], c.end_color[0] + 4), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_FLOAT_EQ(c.emitter_size.x, 5.0f);
    EXPECT_FLOAT_EQ(c.emitter_size.y, 6.0f);
    EXPECT_FLOAT_EQ(c.emitter_size.z, 0.0f);
    // The combined offset is added to the emitter's own position.
    EXPECT_FLOAT_EQ(c.emitter_position.x, 1.0f);
    EXPECT_FLOAT_EQ(c.emitter_position.y, 2.0f);
    // The effect and the emitter both say 50; multiplying the two would show here as 0.25.
    EXPECT_FLOAT_EQ(c.time_scale, 0.5f);
    // The text is 2^32, one more than 32 bits can hold. It has to end at the upper limit and not
    // wrap round to 0.
    EXPECT_EQ(c.max_particles, QM::particle_max_count);
    // One bit for each of the three elements without a value. The exact comparison also shows that
    // reading sets no other flag.
    EXPECT_EQ(c.flags, 2u | 4u | 8u);
    // The attribute was written VALUE2, so names have to match whatever their case.
    EXPECT_FLOAT_EQ(c.life_time[1], 1.5f);
    EXPECT_EQ(c.flicker, 1u);

    const QM::ParticleConfiguration& d = fx.emitters[1]->config;
    QM::ParticleConfiguration defaults;
    EXPECT_FLOAT_EQ(d.particles_per_second, 12.0f);
    EXPECT_EQ(d.max_particles, defaults.max_particles);
    // This emitter names no position of its own, yet the combined offset reaches it too.
    EXPECT_FLOAT_EQ(d.emitter_position.x, 1.0f);
    // The type as read; after Initialize the same default is expected to be 2, as
    // DefaultsOverAFixedClock checks.
    EXPECT_EQ(d.emitter_type, 1);
    EXPECT_FLOAT_EQ(d.fade_in_duration, 0.05f);
    EXPECT_FLOAT_EQ(d.initial_angle[1], 360.0f);
    EXPECT_EQ(d.end_color[0][3], 0);

    // Malformed XML keeps what was read before the fault.
    EXPECT_GE(Read("<fx><sub_fx><start_size value=\"2\"/></sub_fx><sub_fx><<<")->emitters.Count(), 1u);
    EXPECT_EQ(ParticleEffect_Combi().Load("/nonexistent/fx.xml"), 0);
}

TEST(ParticleFile, EditingActsOnTheEmittersReadSoFar)
{
    std::unique_ptr<ParticleEffect_Combi> owner = Read(
        "<fx><scale_all value=\"10\"/>"
        "<sub_fx><emitter_position value=\"1,2,3\"/><start_speed value=\"1\" value2=\"2\"/></sub_fx>"
        "<sub_fx><emitter_position value=\"1,2,3\"/></sub_fx>"
        "<scale_all value=\"2\"/><scale_axis value=\"2\" value2=\"10\"/><swap_axis value=\"0\" value2=\"1\"/>"
        "<scale_axis value=\"7\" value2=\"10\"/><swap_axis value=\"-1\" value2=\"9\"/>"
        "<sub_fx><emitter_position value=\"1,2,3\"/></sub_fx></fx>");
    ParticleEffect_Combi& fx = *owner;
    ASSERT_EQ(fx.emitters.Count(), 3u);
    // The first scale_all comes before any emitter and changes nothing. Then (1,2,3) doubles to
    // (2,4,6), scaling axis 2 by 10 gives (2,4,60), and swapping axes 0 and 1 gives (4,2,60). The
    // edits with axes 7, -1 and 9 are out of range and have no effect.
    for (unsigned i = 0; i < 2; ++i) {
        const QM::ParticleConfiguration& c = fx.emitters[i]->config;
        EXPECT_FLOAT_EQ(c.emitter_position.x, 4.0f);
        EXPECT_FLOAT_EQ(c.emitter_position.y, 2.0f);
        EXPECT_FLOAT_EQ(c.emitter_position.z, 60.0f);
        // Directions are not scaled; speeds are. The swap moves x and y.
        EXPECT_FLOAT_EQ(c.start_direction[0].x, 1.0f);
        EXPECT_FLOAT_EQ(c.start_direction[0].y, 0.0f);
    }
    // The upper speed of 2 is doubled by scale_all alone; the axis edits leave it as it is.
    EXPECT_FLOAT_EQ(fx.emitters[0]->config.start_speed[1], 4.0f);
    // Read after all the edits, so its position stays as written.
    EXPECT_FLOAT_EQ(fx.emitters[2]->config.emitter_position.z, 3.0f);
}

TEST_F(Particles, OptimizeBoundsTheCountAndRunsOnce)
{
    // The expected count is the smaller of the file's maximum and rate times longest life plus
    // one. At 100 a second, a life of 0.5 s gives 51 and one of 3 s gives 301, while a life of 0
    // still leaves room for one particle. A negative maximum counts as 0, and the huge rate must
    // end at the limit instead of overflowing.
    struct Case {
        const char* elements;
        unsigned int max_particles;
    } cases[] = {
        {"", 100},                                              // 100/s x 1 s + 1
        {"<life_time value=\"2\" value2=\"2\"/>", 100},          // needs 201: the file's 100 stay
        {"<life_time value=\"0.5\" value2=\"0.5\"/>", 51},
        {"<life_time value=\"0.2\" value2=\"3\"/><max_particles value=\"1000\"/>", 301},  // the longest life
        {"<max_particles value=\"-5\"/>", 0},
        {"<life_time value=\"0\" value2=\"0\"/>", 1},
        {"<emitter_particles_per_second value=\"2147483647\"/><max_particles value=\"4294967295\"/>",
         QM::particle_max_count},
    };
    for (const Case& c : cases) {
        ParticleEffect_Combi& fx = Effect(Emitter(c.elements));
        EXPECT_EQ(fx.emitters[0]->config.max_particles, c.max_particles) << c.elements;
        EXPECT_EQ(fx.total_max_particles, c.max_particles);
        // Spawning a full emitter stays inside its storage.
        for (int i = 0; i < 5; ++i)
            fx.Update(0.5f);
        EXPECT_LE(fx.live_total, c.max_particles);
    }

    // A second Initialize (a wake-up, say) multiplies nothing again.
    ParticleEffect_Combi& fx = Effect(Emitter("<start_speed value=\"3\" value2=\"3\"/><flicker value=\"1\"/>"
                                              "<start_color value=\"#ffffff80\" value2=\"#ffffff80\"/>"));
    // Initialize multiplies the direction by the speed, giving 3, and flicker raises the alpha
    // from 128 to 192. Repeating the multiplication would show as 9 in the second round.
    for (int round = 0; round < 3; ++round) {
        const QM::ParticleConfiguration& c = fx.emitters[0]->config;
        EXPECT_FLOAT_EQ(c.start_direction[0].y, 3.0f);
        EXPECT_EQ(c.start_color[0][3], 192);
        EXPECT_TRUE(fx.Initialize());
    }
    // A flicker of 2^32 - 1 is one step, not billions.
    ParticleEffect_Combi& wild = Effect(Emitter("<flicker value=\"-1\"/>"));
    EXPECT_EQ(wild.emitters[0]->config.start_color[0][3], 255);
    // The default end alpha is 0, so the large flicker value is seen to lift even a fully
    // transparent colour to 255.
    EXPECT_EQ(wild.emitters[0]->config.end_color[0][3], 255);
}

// The defaults over a fixed clock of 10 ms steps: 100 a second at the
// emitter, up at 1 unit a second for 1 second, alpha falling from 1 to 0 and
// faded in over 0.05 s.
TEST_F(Particles, DefaultsOverAFixedClock)
{
    ParticleEffect_Combi& fx = Effect(Emitter(""));
    const ParticleEffect& e = *fx.emitters[0];
    EXPECT_EQ(e.config.emitter_type, 2);
    EXPECT_EQ(e.config.blend_mode, 0);
    EXPECT_EQ(fx.blend_mode, 0);

    for (int step = 1; step <= 50; ++step)
        fx.Update(0.01f);
    // One particle per step (float steps may carry one over).
    EXPECT_NEAR(int(e.live_count), 50, 1);
    // The counter grows with each birth. No particle has reached its life of 1 s after half a
    // second, so births and living particles are still equal.
    EXPECT_EQ(e.spawn_counter, e.live_count);
    for (unsigned int i = 0; i < e.live_count; ++i) {
        const QM::Particle& p = e.particles[i];
        float age = p.life - p.remaining_life;
        EXPECT_FLOAT_EQ(p.life, 1.0f);
        // Position runs one step ahead of age: a particle born in the latest update has age 0 but
        // already stands at 0.01.
        EXPECT_NEAR(p.position.y, age + 0.01f, 1e-4f);
        EXPECT_FLOAT_EQ(p.position.x, 0.0f);
        // The fall and the fade-in multiply. At age 0.02 the alpha is 0.98 x 0.02 / 0.05 = 0.392.
        float alpha = p.remaining_life;
        if (age < 0.05f)
            alpha *= age / 0.05f;
        EXPECT_NEAR(p.color[3], alpha, 1e-4f);
        EXPECT_FLOAT_EQ(p.color[0], 1.0f);
        EXPECT_GE(p.angle, 0.0f);
        EXPECT_LT(p.angle, 360.0f);
    }
    // After the first second as many die as are born: the count stays at the maximum.
    for (int step = 0; step < 150; ++step)
        fx.Update(0.01f);
    EXPECT_GE(e.live_count, 99u);
    EXPECT_LE(e.live_count, 100u);
    for (unsigned int i = 0; i < e.live_count; ++i)
        EXPECT_GT(e.particles[i].remaining_life, 0.0f);

    // Spawning off: the last particle dies within a second, then the emitter stops.
    fx.ActivateSpawn(false);
    // One step more than the life of 1 s, which leaves room for rounding in the summed floats.
    for (int step = 0; step < 101; ++step)
        fx.Update(0.01f);
    // Update returns the number of living particles, here none, and the emitter has dropped its
    // active flag by then.
    EXPECT_EQ(fx.Update(0.01f), 0u);
    EXPECT_EQ(e.config.flags & QM::ParticleFlag_Active, 0u);
}

TEST_F(Particles, DelayEmitterLifeAndPlay)
{
    ParticleEffect_Combi& fx = Effect(Emitter("<emitter_delay value=\"1.0\"/><emitter_life_time value=\"2\"/>"));
    const ParticleEffect& e = *fx.emitters[0];
    // Restart arms the delay again; the 99 steps that follow add up to 0.99 s, just short of it.
    fx.Restart();
    for (int step = 0; step < 99; ++step)
        EXPECT_EQ(fx.Update(0.01f), 0u);
    // Play ignores the delay: one particle at once.
    fx.Play();
    // At 100 a second only a tenth of a particle is due after 1 ms, so this one comes from Play
    // itself.
    EXPECT_EQ(fx.Update(0.001f), 1u);

    // Emitter life: spawning ends at the update whose elapsed time reaches 2 s.
    fx.Restart();
    fx.Update(1.0f);  // the delay
    int spawning_steps = 0;
    while (e.config.flags & QM::ParticleFlag_Spawning) {
        fx.Update(0.25f);
        ++spawning_steps;
    }
    // 8 x 0.25 s = 2 s. Quarters are exact in binary, so the sum meets the limit without rounding;
    // the delay used up before does not count.
    EXPECT_EQ(spawning_steps, 8);
    EXPECT_GT(e.live_count, 0u);
    // Starts at 1 only to enter the loop, which allows 2.5 s for particles that live 1 s.
    unsigned int left = 1;
    for (int step = 0; step < 10 && left != 0; ++step)
        left = fx.Update(0.25f);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(e.config.flags & QM::ParticleFlag_Active, 0u);
}

TEST_F(Particles, RemovalOrder)
{
    for (bool ordered : {false, true}) {
        ParticleEffect_Combi& fx =
            Effect(Emitter(std::string("<emitter_particles_per_second value=\"1\"/><max_particles value=\"10\"/>"
                                       "<life_time value=\"10\" value2=\"10\"/>") +
                           (ordered ? "<ordered_removal/>" : "")));
        ParticleEffect& e = *fx.emitters[0];
        for (int i = 0; i < 5; ++i)
            fx.Update(1.0f);
        ASSERT_EQ(e.live_count, 5u);
        // Less than the next step of 1 s, while the others have a life of 10 s and survive it.
        e.particles[1].remaining_life = 0.5f;  // the second one dies next
        // Without this, the same update would also spawn a sixth particle and spoil the list of
        // serials.
        e.config.flags &= ~QM::ParticleFlag_Spawning;
        fx.Update(1.0f);
        std::vector<unsigned> serials;
        for (unsigned int i = 0; i < e.live_count; ++i)
            serials.push_back(e.particles[i].serial);
        // Ordered removal closes the gap by moving the later particles up. The other way puts the
        // last particle, serial 5, into the hole, which changes the order.
        EXPECT_EQ(serials, ordered ? (std::vector<unsigned>{1, 3, 4, 5}) : (std::vector<unsigned>{1, 5, 3, 4}));
    }
}

TEST_F(Particles, FullEmitterMakesRoom)
{
    ParticleEffect_Combi& fx = Effect(Emitter("<max_particles value=\"10\"/><make_room/>"
                                              "<emitter_particles_per_second value=\"100\"/>"));
    ParticleEffect& e = *fx.emitters[0];
    // 100 a second over 0.1 s fills all ten places at once.
    fx.Update(0.1f);
    EXPECT_EQ(e.live_count, 10u);
    // Five more are due: five random particles end at the next update.
    fx.Update(0.05f);
    unsigned int ending = 0;
    // Chosen particles are marked by a remaining life of zero or less and still count as living
    // until the next update. The same one can be picked twice, so between one and five are marked.
    for (unsigned int i = 0; i < e.live_count; ++i)
        ending += e.particles[i].remaining_life <= 0.0f;
    EXPECT_GE(ending, 1u);
    EXPECT_LE(ending, 5u);
    fx.Update(0.05f);
    EXPECT_EQ(e.live_count, 10u);
    // The living count is 10 with or without replacements; only the births show that new particles
    // came in.
    EXPECT_GT(e.spawn_counter, 10u);
}

TEST_F(Particles, DirectionAndMoving)
{
    ParticleEffect_Combi& fx =
        Effect("<fx><sub_fx><texture_file_name value=\"spark\"/><start_direction value=\"0,1,0\" value2=\"0,1,0\"/>"
               "<emitter_particles_per_second value=\"1\"/></sub_fx>"
               "<sub_fx><texture_file_name value=\"spark\"/><start_direction value=\"0,0,1\" value2=\"0,0,1\"/>"
               "<emitter_particles_per_second value=\"1\"/></sub_fx></fx>");
    // The second argument is the direction to face. The emitters' z axis is turned towards it, so
    // (0,0,1) comes out as (1,0,0), while y stays up.
    fx.PlayAt({5, 0, 0}, {1, 0, 0});
    fx.Update(0.001f);
    ASSERT_EQ(fx.emitters[0]->live_count, 1u);
    ASSERT_EQ(fx.emitters[1]->live_count, 1u);
    const QM::Particle& up = fx.emitters[0]->particles[0];
    const QM::Particle& ahead = fx.emitters[1]->particles[0];
    EXPECT_NEAR(up.velocity.x, 0.0f, 1e-6f);
    EXPECT_NEAR(up.velocity.y, 1.0f, 1e-6f);
    EXPECT_NEAR(ahead.velocity.x, 1.0f, 1e-6f);
    EXPECT_NEAR(ahead.velocity.z, 0.0f, 1e-6f);
    EXPECT_NEAR(up.position.x, 5.0f, 1e-5f);

    // World space: living particles move along; later ones spawn at the new place.
    fx.MoveTo({7, 0, 0});
    // The particle was spawned at 5 and the effect moved by 2. The reference points into the
    // emitter's storage, so it shows the new position directly.
    EXPECT_NEAR(up.position.x, 7.0f, 1e-5f);

    // A straight-up direction has no horizontal part: still finite.
    fx.PlayAt({0, 0, 0}, {0, 1, 0});
    // Dividing the empty horizontal part by its own length would give NaN and spread into
    // positions and velocities.
    fx.Update(0.001f);
    for (const ParticleEffect* e : fx.emitters)
        for (unsigned int i = 0; i < e->live_count; ++i)
            EXPECT_TRUE(std::isfinite(e->particles[i].position.x) && std::isfinite(e->particles[i].velocity.y));

    // Local space: the particles keep their own coordinates and are drawn
    // at the effect's position.
    ParticleEffect_Combi& local =
        Effect(Emitter("<local_space/><emitter_particles_per_second value=\"1\"/><initial_angle value=\"0\"/>"
                       "<start_speed value=\"0\" value2=\"0\"/><end_speed value=\"0\" value2=\"0\"/>"));
    local.Play();
    local.Update(0.001f);
    local.MoveTo({10, 20, 30});
    EXPECT_FLOAT_EQ(local.emitters[0]->particles[0].position.x, 0.0f);
    local.Render();
    Vertex v0 = VertexAt(0);
    // Zero speed and angle leave an upright square centred on (10,20,30). The default size of 1
    // reaches one unit to each side, so the first corner, at the upper left, is (9,21,30).
    EXPECT_FLOAT_EQ(v0.x, 9.0f);
    EXPECT_FLOAT_EQ(v0.y, 21.0f);
    EXPECT_FLOAT_EQ(v0.z, 30.0f);
}

TEST_F(Particles, DrawingSquaresAndState)
{
    // Start and end values are equal, and speed, angle and fade-in are zero, so nothing random or
    // time-dependent is left in the vertices.
    ParticleEffect_Combi& fx = Effect(
        Emitter("<emitter_particles_per_second value=\"1\"/><initial_angle value=\"0\"/><emitter_position "
                "value=\"2,3,4\"/><start_size value=\"0.5\" value2=\"0.5\"/><end_size value=\"0.5\" value2=\"0.5\"/>"
                "<start_speed value=\"0\" value2=\"0\"/><end_speed value=\"0\" value2=\"0\"/><fade_in_duration value=\"0\"/>"
                "<start_color value=\"#ff804020\" value2=\"#ff804020\"/><end_color value=\"#ff804020\" "
                "value2=\"#ff804020\"/><blend_mode value=\"1\"/>"));
    fx.Play();
    fx.Update(0.001f);
    for (bool culling : {true, false}) {
        // Tried with both settings, so a draw that simply left culling on or off would fail one
        // round.
        RAL::SetRenderFlag(RAL::RenderFlag_CullFace, culling);
        // Lets the same state be drawn a second time without an update in between.
        fx.drawn = false;
        ASSERT_EQ(SquaresDrawn(fx), 1u);
        // Face culling as it was, depth writes on, the emitter's blending.
        EXPECT_EQ((RAL::enabled_render_flags >> RAL::RenderFlag_CullFace) & 1u, culling ? 1u : 0u);
        EXPECT_EQ(RAL::current_depth_mask, 1);
        // The source factor sits in the upper 16 bits and the destination factor in the lower.
        EXPECT_EQ(RAL::current_blend_factors,
                  (uint32_t(RAL::BlendFactor_SrcAlpha) << 16) | RAL::BlendFactor_OneMinusSrcAlpha);
    }
    // Each row is x, y, u, v, in the order upper left, lower left, upper right, lower right. The
    // centre (2,3) plus or minus the size 0.5 gives the positions, and v is 1 at the top.
    const float corners[4][4] = {{1.5f, 3.5f, 0, 1}, {1.5f, 2.5f, 0, 0}, {2.5f, 3.5f, 1, 1}, {2.5f, 2.5f, 1, 0}};
    for (unsigned int i = 0; i < 4; ++i) {
        Vertex v = VertexAt(i);
        EXPECT_FLOAT_EQ(v.x, corners[i][0]) << i;
        EXPECT_FLOAT_EQ(v.y, corners[i][1]) << i;
        EXPECT_FLOAT_EQ(v.z, 4.0f);
        EXPECT_FLOAT_EQ(v.u, corners[i][2]);
        EXPECT_FLOAT_EQ(v.v, corners[i][3]);
        const int rgba[4] = {255, 128, 64, 32};
        // The colour passes through floats on its way back to bytes, so one step of rounding is
        // allowed.
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(v.rgba[c], rgba[c], 1);
    }
    EXPECT_EQ(RAL::vertex_element_info[RAL::VertexElement_Position].pointer, QM::target_vertex_array);
    EXPECT_EQ(RAL::vertex_element_info[RAL::VertexElement_Color].stride, 24u);
    // The pending batch has been handed over, so nothing waits for a later draw.
    EXPECT_EQ(QM::target_index_count, 0u);
    // Indices of the second square, present although only one was drawn: the table is filled
    // independently of the count. Square n uses 4n plus 0, 1, 2, 2, 1, 3.
    EXPECT_EQ(std::vector<unsigned short>(QM::target_index_array + 6, QM::target_index_array + 12),
              (std::vector<unsigned short>{4, 5, 6, 6, 5, 7}));

    // Drawn once per update.
    uint32_t frames = fx.emitters[0]->frame_counter;
    fx.Render();
    EXPECT_EQ(fx.emitters[0]->frame_counter, frames);
    fx.Update(0.001f);
    fx.Render();
    EXPECT_EQ(fx.emitters[0]->frame_counter, frames + 1);
}

TEST_F(Particles, FlickerDrawsAlternateHalves)
{
    ParticleEffect_Combi& fx = Effect(Emitter("<flicker value=\"1\"/><emitter_particles_per_second value=\"100\"/>"
                                              "<start_color value=\"#ffffff80\" value2=\"#ffffff80\"/>"));
    fx.Update(0.1f);
    const ParticleEffect& e = *fx.emitters[0];
    ASSERT_EQ(e.live_count, 10u);
    for (int frame = 1; frame <= 2; ++frame) {
        // Long enough to permit another draw, but only a hundredth of a particle falls due, so the
        // ten stay ten.
        fx.Update(0.0001f);
        // With a flicker of 1 each frame draws one half of the ten particles.
        EXPECT_EQ(SquaresDrawn(fx), 5u);
        EXPECT_EQ(e.frame_counter, uint32_t(frame));
    }
    // Drawing leaves the alpha as Initialize set it: 128 raised to 192.
    EXPECT_EQ(e.config.start_color[0][3], 192);
}

TEST_F(Particles, CopiesPlayOnTheirOwn)
{
    ParticleEffect_Combi& fx = Effect(Emitter(""));
    // The copy takes over the emitters' configuration but neither living particles nor the
    // initialised state, so it needs an Initialize of its own.
    ParticleEffect_Combi copy(fx);
    ASSERT_EQ(copy.emitters.Count(), 1u);
    EXPECT_EQ(copy.user_value, 0u);
    EXPECT_EQ(copy.emitters[0]->live_count, 0u);
    // Not initialised yet: playing touches nothing.
    copy.Play();
    EXPECT_EQ(copy.Update(0.1f), 0u);
    ASSERT_TRUE(copy.Initialize());
    EXPECT_EQ(copy.emitters[0]->texture, fx.emitters[0]->texture);
    fx.Update(0.5f);
    // 0.1 s at 100 a second. The half second given to the source, and the update before
    // Initialize, add nothing here.
    EXPECT_EQ(copy.Update(0.1f), 10u);
    copy.UnInitialize();
    copy.Play();
    EXPECT_EQ(copy.Update(0.1f), 0u);

    // No such texture: Initialize fails and the emitter stays still.
    ParticleEffect_Combi missing;
    missing.LoadFromString(QM::TString("<fx><sub_fx><texture_file_name value=\"nothing.png\"/></sub_fx></fx>"));
    EXPECT_FALSE(missing.Initialize());
    // None of these calls may depend on the texture that was not found.
    missing.Restart();
    missing.ActivateSpawn(true);
    EXPECT_EQ(missing.Update(1.0f), 0u);
    missing.Render();
}

#if !defined(ZEPH_SANITIZED)
// A sub_fx whose emitter the list cannot take (no memory) is skipped to its
// end: what it holds changes nothing of the combined effect, and what
// follows it is read as usual.
TEST(ParticleFile, ElementsOfAnEmitterThatCouldNotBeAddedAreSkipped)
{
    // The element handlers are called directly, so the allocation failure hits one chosen element
    // and not some other step of a parse.
    QM::ParticleEffect_Combi combi(nullptr);
    QM::StringPairs none;
    QM::StringPairs speed;
    QM::StringPairs_Entry* entry = new QM::StringPairs_Entry();
    entry->name.Set("value");
    entry->value.Set("50");
    ASSERT_NE(speed.Add(entry), 0u);

    // Armed for the one call in which the list has to grow, and cleared right after it so later
    // allocations succeed.
    zeph_test::failing_reallocs = 1;
    combi.DoStartElement(QM::TString("sub_fx"), none);
    zeph_test::failing_reallocs = 0;
    ASSERT_EQ(combi.emitters.Count(), 0u) << "the list took the emitter after all";
    // If these were not skipped, they would set the combined time scale to 0.5 and the offset's x
    // to 50.
    combi.DoStartElement(QM::TString("anim_speed"), speed);
    combi.DoStartElement(QM::TString("emitter_position"), speed);
    // The end of an inner element must not end the skipping; only the end of the sub_fx does.
    combi.DoEndElement(QM::TString("anim_speed"));
    combi.DoEndElement(QM::TString("sub_fx"));
    EXPECT_EQ(combi.time_scale, 1.0f);
    EXPECT_EQ(combi.emitter_offset.x, 0.0f);

    combi.DoStartElement(QM::TString("anim_speed"), speed);
    // The same element now takes effect, which shows that the skipping has ended.
    EXPECT_EQ(combi.time_scale, 0.5f);
    combi.DoStartElement(QM::TString("sub_fx"), none);
    EXPECT_EQ(combi.emitters.Count(), 1u);
    // The emitter being read is the one just added to the list, so the elements that follow go to
    // it.
    EXPECT_EQ(combi.reading, combi.emitters[0]);
}
#endif
