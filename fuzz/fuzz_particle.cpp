// Particle files: any description is read, and a system made from it runs a second.
#include "FuzzSupport.h"

#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::Value root;
    if (!fuzzsupport::beginPropertyList(data, size, root)) {
        return 0;
    }
    const eng::Parsed<eng::ParticleConfig> config = eng::parseParticleConfig(root.asValueMap());
    if (!config.usable()) {
        return 0;
    }
    eng::ParticleSystem* system = eng::ParticleSystem::createWithConfig(config.value);
    if (system) {
        for (int frame = 0; frame < 60; ++frame) {
            system->update(1.f / 60.f);
        }
    }
    return 0;
}
