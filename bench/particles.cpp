// One frame of a full emitter of 8192 particles: Update with a 60 Hz step
// (ageing, removal, spawning the replacements, colour, size, velocity and
// rotation changing over life, acceleration, fades) and the fill of the shared
// square buffers that Render hands to the render layer. No texture is bound:
// the emitter is prepared as Initialize leaves it.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/QM2String.h"
#include "engine/core/Random.h"
#include "engine/media/ParticleFX.h"

namespace {

const char* const effect =
    "<fx><sub_fx>"
    "<max_particles value=\"8192\"/><emitter_particles_per_second value=\"4096\"/>"
    "<life_time value=\"2\" value2=\"2.5\"/><emitter_type value=\"0\"/><emitter_size value=\"4,1,4\"/>"
    "<start_size value=\"0.2\" value2=\"0.4\"/><end_size value=\"1\"/>"
    "<start_direction value=\"-0.3,1,-0.3\" value2=\"0.3,1,0.3\"/><end_direction value=\"0,0.2,0\"/>"
    "<start_acceleration value=\"0,-0.5,0\"/><end_acceleration value=\"0,-1,0\"/>"
    "<start_rotation value=\"-90\" value2=\"90\"/><end_rotation value=\"0\"/>"
    "<start_color value=\"#ffd040ff\" value2=\"#ff8020ff\"/><end_color value=\"#40101000\"/>"
    "<fade_in_duration value=\"0.1\"/><fade_out_duration value=\"0.5\"/><blend_mode value=\"1\"/>"
    "</sub_fx></fx>";

// The emitter as Initialize leaves it, filled to its maximum.
void Prepare(QM::ParticleEffect_Combi& fx)
{
    fx.LoadFromString(QM::TString(effect));
    QM::ParticleEffect& e = *fx.emitters[0];
    e.config.Optimize();
    e.particles = new QM::Particle[e.config.max_particles + 1];
    for (uint32_t i = 0; i <= e.config.max_particles; ++i)
        e.particles[i].SetStaticValues(e.config);
    e.config.flags |= QM::ParticleFlag_Active | QM::ParticleFlag_Spawning;
    for (int frame = 0; frame < 240; ++frame)
        fx.Update(1.0f / 60.0f);
}

void BM_ParticleUpdate(benchmark::State& state)
{
    QM::BuiltInRandomGenerator.Seed(1);
    QM::ParticleEffect_Combi fx;
    Prepare(fx);
    unsigned int live = 0;
    for (auto _ : state)
        live = fx.Update(1.0f / 60.0f);
    state.counters["particles"] = live;
}

void BM_ParticleUpdateAndFill(benchmark::State& state)
{
    QM::BuiltInRandomGenerator.Seed(1);
    QM::ParticleEffect_Combi fx;
    Prepare(fx);
    unsigned int live = 0;
    for (auto _ : state) {
        live = fx.Update(1.0f / 60.0f);
        fx.Render();
        benchmark::DoNotOptimize(QM::target_vertex_array[0]);
    }
    state.counters["particles"] = live;
}

}  // namespace

BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleUpdateAndFill)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
