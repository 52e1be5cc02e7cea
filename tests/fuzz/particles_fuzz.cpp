// Particle effect files on arbitrary text: reading, then every emitter
// prepared and run for a few frames as Initialize would leave it (there is
// no texture catalogue here), and drawn into the shared buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/media/ParticleFX.h"
#include "tests/fuzz/FuzzFolders.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Included files are looked for in a data folder of our own.
    VolumesBesideProgram("particles-volumes");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QM::ParticleEffect_Combi fx;
    fx.LoadFromString(QM::TString(std::string(reinterpret_cast<const char*>(data), size).c_str()));
    QM::ParticleEffect_Combi copy(fx);
    for (QM::ParticleEffect* e : copy.emitters) {
        e->config.Optimize();
        if (e->config.max_particles > QM::particle_max_count)
            __builtin_trap();
        // Keeps one run short; large counts only cost time.
        if (e->config.max_particles > 2048)
            e->config.max_particles = 2048;
        e->particles = new QM::Particle[e->config.max_particles + 1];
        for (uint32_t i = 0; i <= e->config.max_particles; ++i)
            e->particles[i].SetStaticValues(e->config);
        e->elapsed_time = -e->config.emitter_delay;
        e->config.flags |= QM::ParticleFlag_Active | QM::ParticleFlag_Spawning;
    }
    copy.PlayAt({1, 2, 3}, {0.5f, 1, 0});
    for (int frame = 0; frame < 4; ++frame) {
        copy.Update(frame == 2 ? 1e9f : 0.02f);
        for (QM::ParticleEffect* e : copy.emitters) {
            if (e->live_count > e->config.max_particles)
                __builtin_trap();
        }
        copy.MoveTo({float(frame), 0, 0});
        copy.Render();
    }
    return 0;
}
